#include "module.h"

#include "regularfd.h"

#include <QFile>

#include <dlfcn.h>

#include <atomic>

namespace platform::win {

namespace {
std::atomic<quint64> generation { 0 };
}

ModuleHandle LoadLibrary(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    ++generation;
    // Only a regular file of a library's size: the loader itself would wait on a pipe.
    return loadRegularLibrary(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
}

void FreeLibrary(ModuleHandle module)
{
    if (!module)
        return;
    ++generation;
    dlclose(module);
}

quint64 LibraryGeneration() { return generation; }

void* GetProcAddress(ModuleHandle module, const char* name) { return module ? dlsym(module, name) : nullptr; }

} // namespace platform::win
