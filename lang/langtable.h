#pragma once

// The table of UI texts of one language: identifier, tab, text; a line starting with a tab
// continues the text above after CR LF; lines starting with '#' are comments.

#include <istream>
#include <map>
#include <string>

namespace langtable {

// Reads the table; false with "line N: what is wrong" in error at the first bad line.
bool parse(std::istream& in, std::map<int, std::string>& texts, std::string& error);

// The text as a C string literal with every byte outside plain ASCII as an octal escape.
std::string cLiteral(const std::string& text);

// The C++ source of the language library that holds the texts.
std::string librarySource(const std::map<int, std::string>& texts);

} // namespace langtable
