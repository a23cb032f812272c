// Turns a table of UI texts into the C++ source of a language library.
#include "lang/langtable.h"

#include <fstream>
#include <iostream>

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
    std::string error;
    if (!langtable::parse(in, texts, error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    // Opened only once the table has parsed, since truncating earlier would lose the previous
    // output to a bad table.
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << langtable::librarySource(texts);
    // A failed open leaves the stream in its fail state and the insertion does nothing, so this
    // test catches that case too.
    if (!file) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
