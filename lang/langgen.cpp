// Turns a table of UI texts (identifier, tab, text; a line starting with a tab continues the text
// above after CR LF; lines starting with '#' are comments) into the C++ source of a language library.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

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

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::cerr << "usage: langgen <texts.tsv> <output.cpp>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::map<int, std::string> texts;
    int last = -1;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '\t') {
            if (last < 0) {
                std::cerr << argv[1] << ":" << number << ": continuation without a text above\n";
                return 1;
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
            std::cerr << argv[1] << ":" << number << ": expected an identifier, a tab and the text\n";
            return 1;
        }
        if (!texts.emplace(id, line.substr(tab + 1)).second) {
            std::cerr << argv[1] << ":" << number << ": identifier " << id << " given twice\n";
            return 1;
        }
        last = id;
    }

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

    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
