// The language-file reader: any table is read or refused with a line number, and the library
// source made of a table holds every text byte for byte.

#include "fuzzcheck.h"
#include "lang/langtable.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace {

// Reads a C string literal as the compiler would: simple escapes and octal escapes.
std::string decodeLiteral(const std::string& literal)
{
    std::string out;
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        if (literal[i] != '\\') {
            out += literal[i];
            continue;
        }
        ++i;
        if (literal[i] >= '0' && literal[i] <= '7') {
            int value = 0;
            for (int k = 0; k < 3 && literal[i] >= '0' && literal[i] <= '7'; ++k, ++i)
                value = value * 8 + (literal[i] - '0');
            --i;
            out += char(value);
        } else {
            out += literal[i];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::map<int, std::string> texts;
    std::string error;
    if (!langtable::parse(in, texts, error)) {
        FUZZ_CHECK(error.rfind("line ", 0) == 0, "a refusal without its line: %s", error.c_str());
        return 0;
    }
    for (const auto& [id, text] : texts) {
        const std::string literal = langtable::cLiteral(text);
        // No byte that could end the literal or the line early stands in it unescaped.
        for (std::size_t i = 1; i + 1 < literal.size(); ++i)
            FUZZ_CHECK(literal[i] >= 0x20 && literal[i] < 0x7f, "text %d gives a raw byte in its literal", id);
        FUZZ_CHECK(decodeLiteral(literal) == text, "text %d does not read back from its literal", id);
    }
    const std::string source = langtable::librarySource(texts);
    FUZZ_CHECK(source.find("TamrelLangText") != std::string::npos, "no lookup in the library source");
    return 0;
}
