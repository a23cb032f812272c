#pragma once

// For tests of any folder: points the component registry at a fresh file of this test process
// and registers the built calendar library there, so that tests never touch the user's registry.
// Call once (for example from a test fixture's SetUpTestSuite); needs TAMREL_DIST_DIR.

#include "platform/com/registry.h"
#include "platform/com/runtime.h"

#include <filesystem>
#include <string>

#include <unistd.h>

namespace kadrix::testing {

inline std::string builtLibraryFile() { return std::string(TAMREL_DIST_DIR) + "/bin/Kadrix.so"; }

// Returns true when the library is registered in the private registry. The registry's folder is
// removed when the process ends.
inline bool useTestRegistry()
{
    struct Folder
    {
        std::filesystem::path path
            = std::filesystem::temp_directory_path() / ("tamrel-com-" + std::to_string(::getpid()));
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    std::filesystem::create_directories(folder.path);
    com::registry::setPath((folder.path / "registry.ini").string());
    return com::succeeded(com::registerServer(builtLibraryFile()));
}

} // namespace kadrix::testing
