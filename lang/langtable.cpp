#include "lang/langtable.h"

#include <cstdio>
#include <sstream>

namespace langtable {

bool parse(std::istream& in, std::map<int, std::string>& texts, std::string& error)
{
    int last = -1;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '\t') {
            if (last < 0) {
                error = "line " + std::to_string(number) + ": continuation without a text above";
                return false;
            }
            texts[last] += "\r\n" + line.substr(1);
            continue;
        }
        const auto tab = line.find('\t');
        std::size_t used = 0;
        int id = -1;
        try {
            id = std::stoi(line.substr(0, tab), &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (tab == std::string::npos || used != tab || id < 0) {
            error = "line " + std::to_string(number) + ": expected an identifier, a tab and the text";
            return false;
        }
        if (!texts.emplace(id, line.substr(tab + 1)).second) {
            error = "line " + std::to_string(number) + ": identifier " + std::to_string(id) + " given twice";
            return false;
        }
        last = id;
    }
    return true;
}

std::string cLiteral(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7f && c != '?') {
            out += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

std::string librarySource(const std::map<int, std::string>& texts)
{
    std::ostringstream out;
    out << "// Generated from the table of UI texts; do not edit.\n"
           "#include <algorithm>\n#include <iterator>\n\nnamespace {\n"
           "struct Entry {\n    int id;\n    const char* text;\n};\n"
           "const Entry kTexts[] = {\n";
    for (const auto& [id, text] : texts)
        out << "    { " << id << ", " << cLiteral(text) << " },\n";
    out << "};\n} // namespace\n\n"
           "extern \"C\" __attribute__((visibility(\"default\"))) const char* TamrelLangText(int id)\n{\n"
           "    const auto* end = std::end(kTexts);\n"
           "    const auto* it = std::lower_bound(std::begin(kTexts), end, id,\n"
           "        [](const Entry& e, int wanted) { return e.id < wanted; });\n"
           "    return it != end && it->id == id ? it->text : nullptr;\n}\n\n"
           "extern \"C\" __attribute__((visibility(\"default\"))) int TamrelLangTextCount()\n{\n"
           "    return int(std::size(kTexts));\n}\n";
    return out.str();
}

} // namespace langtable
