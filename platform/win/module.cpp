#include "module.h"

#include <QFile>

#include <dlfcn.h>

namespace platform::win {

ModuleHandle LoadLibrary(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    return dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
}

void FreeLibrary(ModuleHandle module)
{
    if (module)
        dlclose(module);
}

void* GetProcAddress(ModuleHandle module, const char* name) { return module ? dlsym(module, name) : nullptr; }

} // namespace platform::win
