#pragma once

#include <QString>

// Run-time loading of shared libraries by their exact file path.
namespace platform::win {

using ModuleHandle = void*; // nullptr: not loaded

// Loads the library file at path (no search, no added prefix or suffix); nullptr when it cannot, or
// when path is no regular file of a library's size (never waiting on a pipe in its place).
ModuleHandle LoadLibrary(const QString& path);
// Unloads a library loaded by LoadLibrary; a null handle is ignored.
void FreeLibrary(ModuleHandle module);
// Address of an exported symbol, or nullptr.
void* GetProcAddress(ModuleHandle module, const char* name);
// A number that changes whenever a library is loaded or unloaded: what was looked up in a library
// is still valid while it is the same (a handle may come back for another library).
quint64 LibraryGeneration();

} // namespace platform::win
