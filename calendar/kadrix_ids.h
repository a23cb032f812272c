#pragma once

// The fixed identifiers of the calendar library. The main program has them built in; they never
// change. Both the library and its callers include this header.

#include "platform/com/com.h"

namespace kadrix {

// Vemora2010, the creatable calendar class.
inline constexpr com::GUID CLSID_Vemora2010 { 0xF43E5128, 0xC734, 0x4350,
    { 0xBF, 0xAE, 0x19, 0xBC, 0x28, 0x92, 0xA6, 0xF4 } };
// IVemora2010, its dual interface.
inline constexpr com::GUID IID_IVemora2010 { 0xDDCAEF6A, 0x5F66, 0x43F4,
    { 0x91, 0x9C, 0x48, 0xE7, 0x2C, 0x9C, 0xAD, 0xF3 } };
// KADRIX2010Lib, the type library, version 1.0.
inline constexpr com::GUID LIBID_KADRIX2010Lib { 0x8D3619A8, 0x180A, 0x4DBA,
    { 0x84, 0xA5, 0x49, 0x1E, 0x17, 0x35, 0xDD, 0x60 } };

inline constexpr const char* kProgId = "Kadrix2010.Vemora2010.1";
inline constexpr const char* kVersionIndependentProgId = "Kadrix2010.Vemora2010";
inline constexpr const char* kClassName = "Vemora2010 Class";
inline constexpr const char* kInterfaceName = "IVemora2010";
inline constexpr const char* kTypeLibraryHelp = "Kadrix2010 1.0 Type Library";
inline constexpr const char* kThreadingModel = "both";

} // namespace kadrix
