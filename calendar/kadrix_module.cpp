// The library's class factory and its four exported entry points.
#include "calendar/vemora2010.h"
#include "platform/com/registry.h"

#include <filesystem>
#include <new>
#include <string>

#include <dlfcn.h>

namespace kadrix {
namespace {

// Makes calendar objects for the component runtime. It has no count of its own: references to it
// and LockServer calls add up in Vemora2010::s_locks, which DllCanUnloadNow reads.
class Vemora2010Factory final : public com::IClassFactory
{
public:
    HRESULT QueryInterface(const com::GUID& iid, void** object) override
    {
        if (!object)
            return com::E_POINTER;
        if (iid == com::IID_IUnknown || iid == com::IID_IClassFactory) {
            *object = static_cast<com::IClassFactory*>(this);
            // The caller now owns a reference, which holds the library loaded until its Release.
            AddRef();
            return com::S_OK;
        }
        *object = nullptr;
        return com::E_NOINTERFACE;
    }
    // The factory is a static object: it counts as a server lock while referenced.
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++Vemora2010::s_locks) + 1; }
    // The added one stands for the static object itself: from an idle library AddRef returns 2 and
    // the matching Release returns 1, and nothing is deleted.
    std::uint32_t Release() override { return static_cast<std::uint32_t>(--Vemora2010::s_locks) + 1; }

    HRESULT CreateInstance(com::IUnknown* outer, const com::GUID& iid, void** object) override
    {
        if (!object)
            return com::E_POINTER;
        *object = nullptr;
        // Aggregation would need an object that hands its IUnknown calls to an outer one, which
        // Vemora2010 does not do.
        if (outer)
            return com::CLASS_E_NOAGGREGATION;
        auto* instance = new (std::nothrow) Vemora2010();
        if (!instance)
            return com::E_OUTOFMEMORY;
        // On success this adds the caller's reference; on an unknown iid it leaves the result
        // null.
        const HRESULT hr = instance->QueryInterface(iid, object);
        // Gives up the creator's own reference, which relies on a new object's count starting at
        // 1. After a refused iid this is the last one, so the object is deleted here.
        instance->Release();
        return hr;
    }

    // Each lock must be paired with an unlock, because the counter is shared with the factory's
    // references.
    HRESULT LockServer(bool lock) override
    {
        if (lock)
            ++Vemora2010::s_locks;
        else
            --Vemora2010::s_locks;
        return com::S_OK;
    }
};

Vemora2010Factory g_factory;

// Finds the path of the library that holds this very function, so registration records the file
// really loaded. Gives an empty string when the loader cannot tell.
std::string libraryFile()
{
    Dl_info info {};
    if (::dladdr(reinterpret_cast<void*>(&libraryFile), &info) == 0 || !info.dli_fname)
        return std::string();
    std::error_code ec;
    auto path = std::filesystem::canonical(info.dli_fname, ec);
    // If the path cannot be resolved, the loader's own spelling of it is used rather than failing.
    return ec ? std::string(info.dli_fname) : path.string();
}

// The failure of a registration that the registry did not take: the system's cause when the registry
// file could not be written, so that the caller can name it.
com::HRESULT registrationFailure()
{
    const int error = com::registry::lastChangeError();
    return error ? com::hresultFromErrno(error) : com::SELFREG_E_CLASS;
}

// These three helpers are shared by registering and unregistering, so both work on the same keys.
std::string clsidKey() { return "CLSID\\" + com::guidToString(CLSID_Vemora2010); }
std::string typeLibKey() { return "TypeLib\\" + com::guidToString(LIBID_KADRIX2010Lib); }
std::string interfaceKey() { return "Interface\\" + com::guidToString(IID_IVemora2010); }

} // namespace
} // namespace kadrix

using namespace kadrix;

// C linkage keeps the plain names by which the runtime looks the entry points up, and default
// visibility keeps them exported even if the build hides symbols.
#define KADRIX_EXPORT extern "C" __attribute__((visibility("default")))

KADRIX_EXPORT com::HRESULT DllGetClassObject(const com::GUID* clsid, const com::GUID* iid, void** object)
{
    if (!clsid || !iid || !object)
        return com::E_POINTER;
    *object = nullptr;
    if (!(*clsid == CLSID_Vemora2010))
        return com::CLASS_E_CLASSNOTAVAILABLE;
    // The factory is never created or destroyed here; the query only adds a reference, or refuses
    // an iid it does not know.
    return g_factory.QueryInterface(*iid, object);
}

KADRIX_EXPORT com::HRESULT DllCanUnloadNow()
{
    // Both counters must be zero, since a caller may hold just the factory, or just a calendar
    // after releasing the factory.
    return Vemora2010::s_objects.load() == 0 && Vemora2010::s_locks.load() == 0 ? com::S_OK : com::S_FALSE;
}

KADRIX_EXPORT com::HRESULT DllRegisterServer()
{
    namespace reg = com::registry;
    const std::string file = libraryFile();
    if (file.empty())
        return com::SELFREG_E_CLASS;
    const std::string clsid = com::guidToString(CLSID_Vemora2010);
    const std::string libid = com::guidToString(LIBID_KADRIX2010Lib);
    // The class key is replaced whole.
    bool ok = reg::deleteTree(clsidKey());
    // From here each group runs only while ok holds, so the first failure stops the writing. Keys
    // written before it stay.
    ok = ok && reg::setValue(kProgId, "", kClassName) && reg::setValue(std::string(kProgId) + "\\CLSID", "", clsid);
    ok = ok && reg::setValue(kVersionIndependentProgId, "", kClassName)
        && reg::setValue(std::string(kVersionIndependentProgId) + "\\CLSID", "", clsid);
    ok = ok && reg::setValue(clsidKey(), "", kClassName) && reg::setValue(clsidKey() + "\\ProgID", "", kProgId)
        && reg::setValue(clsidKey() + "\\VersionIndependentProgID", "", kVersionIndependentProgId)
        && reg::setValue(clsidKey() + "\\InprocServer32", "", file)
        && reg::setValue(clsidKey() + "\\InprocServer32", "ThreadingModel", kThreadingModel)
        && reg::setValue(clsidKey() + "\\TypeLib", "", libid);
    // The type library: its description is built into the library file.
    ok = ok && reg::setValue(typeLibKey() + "\\1.0", "", kTypeLibraryHelp)
        && reg::setValue(typeLibKey() + "\\1.0\\0\\linux", "", file)
        && reg::setValue(typeLibKey() + "\\1.0\\FLAGS", "", "0")
        && reg::setValue(typeLibKey() + "\\1.0\\HELPDIR", "", std::filesystem::path(file).parent_path().string());
    // The version written here must match the 1.0 key under the type library, since the two
    // together lead from the interface to its description.
    ok = ok && reg::setValue(interfaceKey(), "", kInterfaceName)
        && reg::setValue(interfaceKey() + "\\TypeLib", "", libid)
        && reg::setValue(interfaceKey() + "\\TypeLib", "Version", "1.0");
    return ok ? com::S_OK : registrationFailure();
}

KADRIX_EXPORT com::HRESULT DllUnregisterServer()
{
    namespace reg = com::registry;
    // Unlike registering, each deletion is called before ok is tested, so one failure does not
    // keep the other keys from being removed.
    bool ok = reg::deleteTree(clsidKey());
    ok = reg::deleteTree(kProgId) && ok;
    ok = reg::deleteTree(kVersionIndependentProgId) && ok;
    ok = reg::deleteTree(typeLibKey()) && ok;
    ok = reg::deleteTree(interfaceKey()) && ok;
    return ok ? com::S_OK : registrationFailure();
}
