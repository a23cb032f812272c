/*
 * Creates component objects by class id: the registry names the library of a class, the library is
 * loaded, and its entry point hands out the factory that makes the object. Two process-wide
 * tables, each under its own mutex, keep the loaded libraries by path and the entry points by
 * class id. The entry points hold for one registry generation only, while the libraries stay until
 * CoFreeUnusedLibraries. Registration opens a library apart from these tables, runs its entry
 * point and counts the change, so that later creations look the class up again.
 */
#include "platform/com/runtime.h"

#include "platform/com/registry.h"
#include "platform/win/regularfd.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <dlfcn.h>

namespace com {
namespace {

// In the table getClassObject is never null; canUnloadNow may be, and such a library is never
// unloaded.
struct LoadedLibrary
{
    void* handle = nullptr;
    DllGetClassObjectFn getClassObject = nullptr;
    DllCanUnloadNowFn canUnloadNow = nullptr;
};

std::mutex& libraryMutex()
{
    static std::mutex m;
    return m;
}

std::map<std::string, LoadedLibrary>& libraries()
{
    static std::map<std::string, LoadedLibrary> libs;
    return libs;
}

// Loads the library once per path; the handle stays until CoFreeUnusedLibraries.
HRESULT loadLibrary(const std::string& file, LoadedLibrary& out)
{
    // Held during the load as well, so two threads cannot load the same file twice. The mutex is
    // not recursive: code that runs while a library loads must not come back here.
    std::lock_guard lock(libraryMutex());
    auto& libs = libraries();
    if (auto it = libs.find(file); it != libs.end()) {
        out = it->second;
        return S_OK;
    }
    // RTLD_NOW makes an unresolved symbol fail here and not in a later call; RTLD_LOCAL keeps the
    // equally named entry points of several libraries apart.
    void* handle = platform::win::loadRegularLibrary(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return CO_E_DLLNOTFOUND;
    LoadedLibrary lib;
    lib.handle = handle;
    lib.getClassObject = reinterpret_cast<DllGetClassObjectFn>(::dlsym(handle, "DllGetClassObject"));
    lib.canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(::dlsym(handle, "DllCanUnloadNow"));
    // Without the entry point the library is closed and not entered in the table, so the next
    // request tries it anew.
    if (!lib.getClassObject) {
        ::dlclose(handle);
        return CO_E_ERRORINDLL;
    }
    libs[file] = lib;
    out = lib;
    return S_OK;
}

// Classes already found in the registry, with the entry point of their loaded library.
struct KnownClass
{
    GUID clsid;
    DllGetClassObjectFn getClassObject;
};

struct ClassCache
{
    std::mutex mutex;
    // The registry generation for which the entries of classes hold.
    unsigned long generation = 0;
    std::vector<KnownClass> classes;
};

ClassCache& classCache()
{
    static ClassCache cache;
    return cache;
}

// Null means that the class must be looked up in the registry, either because it is not known yet
// or because the registry has changed since.
DllGetClassObjectFn cachedClass(const GUID& clsid)
{
    ClassCache& cache = classCache();
    std::lock_guard lock(cache.mutex);
    if (cache.generation != registry::generation()) {
        cache.classes.clear();
        cache.generation = registry::generation();
        return nullptr;
    }
    for (const KnownClass& known : cache.classes) {
        // A GUID is 16 bytes without padding (4 + 2 + 2 + 8), so comparing the raw bytes is exact.
        if (std::memcmp(&known.clsid, &clsid, sizeof clsid) == 0)
            return known.getClassObject;
    }
    return nullptr;
}

// Keeps a class found in the registry as it was at generation seen; a change since then
// keeps nothing.
void rememberClass(const GUID& clsid, DllGetClassObjectFn getClassObject, unsigned long seen)
{
    ClassCache& cache = classCache();
    std::lock_guard lock(cache.mutex);
    // A change of the registry counts twice, before and after the write, say 4 to 5 to 6. A class
    // looked up during the write carries 5 and is refused or dropped once 6 is reached.
    if (registry::generation() != seen)
        return;
    if (cache.generation != seen) {
        cache.classes.clear();
        cache.generation = seen;
    }
    cache.classes.push_back({ clsid, getClassObject });
}

void forgetClasses()
{
    ClassCache& cache = classCache();
    std::lock_guard lock(cache.mutex);
    cache.classes.clear();
}

HRESULT callRegistration(const std::string& file, const char* entry)
{
    // The loader counts how often a library is opened, so the close below does not unload one that
    // the table still holds.
    void* handle = platform::win::loadRegularLibrary(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return CO_E_DLLNOTFOUND;
    // Both registration entry points have the same signature, so one type serves for either name.
    auto fn = reinterpret_cast<DllRegisterServerFn>(::dlsym(handle, entry));
    HRESULT hr = fn ? fn() : CO_E_ERRORINDLL;
    ::dlclose(handle);
    // Counted after a failure too, since the library may have written some keys before it failed.
    registry::countChange();
    return hr;
}

} // namespace

std::optional<ClassRegistration> classRegistration(const GUID& clsid)
{
    // One snapshot serves all four values, so a write by another process in between cannot mix old
    // and new ones.
    const registry::Snapshot reg;
    const std::string key = "CLSID\\" + guidToString(clsid);
    auto file = reg.value(key + "\\InprocServer32");
    // Only the library path is required; the other values fall back to empty texts.
    if (!file || file->empty())
        return std::nullopt;
    ClassRegistration registration;
    registration.libraryFile = *file;
    registration.threadingModel = reg.value(key + "\\InprocServer32", "ThreadingModel").value_or(std::string());
    registration.progId = reg.value(key + "\\ProgID").value_or(std::string());
    registration.versionIndependentProgId = reg.value(key + "\\VersionIndependentProgID").value_or(std::string());
    return registration;
}

HRESULT CLSIDFromProgID(const std::string& progId, GUID* clsid)
{
    if (!clsid)
        return E_POINTER;
    auto text = registry::value(progId + "\\CLSID");
    if (!text)
        return REGDB_E_CLASSNOTREG;
    auto guid = guidFromString(*text);
    // Text that is no GUID counts as not registered, and the caller's clsid is written only on
    // success.
    if (!guid)
        return REGDB_E_CLASSNOTREG;
    *clsid = *guid;
    return S_OK;
}

HRESULT CoGetClassObject(const GUID& clsid, const GUID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The registry is read once per class: later creations go straight to the loaded library
    // until this process changes the registry or unloads the library.
    DllGetClassObjectFn getClassObject = cachedClass(clsid);
    if (!getClassObject) {
        // Taken before the registry is read: if it changes during the look-up, rememberClass sees
        // another number and keeps nothing.
        const unsigned long seen = registry::generation();
        auto reg = classRegistration(clsid);
        if (!reg)
            return REGDB_E_CLASSNOTREG;
        // The program calls its objects on one thread; every registered threading model serves it.
        LoadedLibrary lib;
        // A failed load is not remembered, so the next creation reads the registry and tries
        // again.
        if (HRESULT hr = loadLibrary(reg->libraryFile, lib); failed(hr))
            return hr;
        rememberClass(clsid, lib.getClassObject, seen);
        getClassObject = lib.getClassObject;
    }
    // Neither mutex is held here, so the library's code may itself create objects through these
    // functions.
    return getClassObject(&clsid, &iid, object);
}

HRESULT CoCreateInstance(const GUID& clsid, IUnknown* outer, const GUID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The factory is needed for this one call; its reference is released on every way out.
    ComPtr<IClassFactory> factory;
    if (HRESULT hr = CoGetClassObject(clsid, IID_IClassFactory, factory.put()); failed(hr))
        return hr;
    return factory->CreateInstance(outer, iid, object);
}

void CoFreeUnusedLibraries()
{
    // The entry points go first: one kept past dlclose would point into unloaded code.
    forgetClasses();
    std::lock_guard lock(libraryMutex());
    auto& libs = libraries();
    for (auto it = libs.begin(); it != libs.end();) {
        // Only S_OK allows the unloading; S_FALSE or a library without DllCanUnloadNow leaves it
        // loaded. The question is asked with the library mutex held, so the entry point must not
        // load a library through this module.
        if (it->second.canUnloadNow && it->second.canUnloadNow() == S_OK) {
            ::dlclose(it->second.handle);
            it = libs.erase(it);
        } else {
            ++it;
        }
    }
}

HRESULT registerServer(const std::string& libraryFile) { return callRegistration(libraryFile, "DllRegisterServer"); }

HRESULT unregisterServer(const std::string& libraryFile)
{
    return callRegistration(libraryFile, "DllUnregisterServer");
}

std::string errorText(HRESULT hr)
{
    const char* what = nullptr;
    switch (hr) {
    case REGDB_E_CLASSNOTREG:
        what = "class not registered";
        break;
    case CO_E_DLLNOTFOUND:
        what = "component library cannot be loaded";
        break;
    case CO_E_ERRORINDLL:
        what = "component library has no entry point";
        break;
    case E_NOINTERFACE:
        what = "interface not supported";
        break;
    case CLASS_E_CLASSNOTAVAILABLE:
        what = "class not available from its library";
        break;
    case SELFREG_E_CLASS:
        what = "class registration failed";
        break;
    default:
        break;
    }
    char buf[80];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
    // An error number takes precedence over the texts above. On Linux a full disk is error 28,
    // carried as 0x81FF001C, and reads "No space left on device (0x81FF001C)" after the prefix. A
    // code with neither, such as E_FAIL, becomes "error 0x80004005".
    if (const int error = errnoOf(hr))
        return std::string("the component registry cannot be written: ") + std::strerror(error) + " (" + buf + ")";
    return what ? std::string(what) + " (" + buf + ")" : std::string("error ") + buf;
}

} // namespace com
