// Registers or unregisters a component library: regsvr [-u] [--registry FILE] LIBRARY
#include "platform/com/registry.h"
#include "platform/com/runtime.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

// Exits with 0 on success, 1 when the library cannot be loaded or its entry point fails, and 2 for
// wrong arguments. Nothing is loaded before all arguments are read, so --registry also works after
// the library name.
int main(int argc, char** argv)
{
    bool unregister = false;
    std::string library;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0) {
            unregister = true;
        } else if (std::strcmp(argv[i], "--registry") == 0 && i + 1 < argc) {
            com::registry::setPath(argv[++i]);
        } else if (library.empty()) {
            library = argv[i];
        } else {
            // A second library name clears the first, which leads to the usage text below.
            library.clear();
            break;
        }
    }
    if (library.empty()) {
        std::fprintf(stderr, "usage: %s [-u] [--registry FILE] LIBRARY\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    // The library is named by its full path, independent of the working directory.
    const std::string file = std::filesystem::absolute(library, ec).lexically_normal().string();
    const com::HRESULT hr = unregister ? com::unregisterServer(file) : com::registerServer(file);
    if (com::failed(hr)) {
        std::fprintf(stderr, "%s of %s failed: %s\n", unregister ? "Unregistration" : "Registration", file.c_str(),
            com::errorText(hr).c_str());
        return 1;
    }
    return 0;
}
