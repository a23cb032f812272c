#pragma once

// Creating objects of registered component libraries.
//
//   com::ComPtr<IVemora2010> cal;
//   if (com::failed(com::CoCreateInstance(CLSID_Vemora2010, nullptr, IID_IVemora2010, cal.put())))
//       ... the class is not registered or its library cannot be loaded ...
//
// The registry maps the class id to its library file (CLSID\{id}\InprocServer32); the library is
// loaded once with dlopen and kept until CoFreeUnusedLibraries finds it idle. A class is looked up
// in the registry once per process: later creations reuse what was found until this process
// changes the registry or its location (registry::generation()).

#include "platform/com/com.h"

#include <string>

namespace com {

struct ClassRegistration
{
    std::string libraryFile;
    std::string threadingModel;
    std::string progId;
    std::string versionIndependentProgId;
};

std::optional<ClassRegistration> classRegistration(const GUID& clsid);

HRESULT CLSIDFromProgID(const std::string& progId, GUID* clsid);
HRESULT CoGetClassObject(const GUID& clsid, const GUID& iid, void** object);
HRESULT CoCreateInstance(const GUID& clsid, IUnknown* outer, const GUID& iid, void** object);
// Unloads every loaded library whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

// Loads a component library and runs its DllRegisterServer / DllUnregisterServer.
HRESULT registerServer(const std::string& libraryFile);
HRESULT unregisterServer(const std::string& libraryFile);

// A readable text for a result code, for error messages.
std::string errorText(HRESULT hr);

} // namespace com
