#pragma once
// Loading a shared library by path and finding its functions.
#include <string>

#include "platform/Export.h"

namespace platform {

using LibraryHandle = void*;

// nullptr when it cannot be loaded; LibraryError() then tells why.
VXLUMO_API LibraryHandle LoadLibrary(const std::string& path);
VXLUMO_API void* LibrarySymbol(LibraryHandle library, const char* name);
VXLUMO_API void FreeLibrary(LibraryHandle library);
VXLUMO_API std::string LibraryError();
// Whether the last LoadLibrary of this thread failed because the file is not a library this
// program can load: the system's "bad executable format" (on Windows also a 32-bit library in a
// 64-bit program and the other way round), the wrong ELF class elsewhere.
VXLUMO_API bool LibraryErrorIsBadFormat();
// The platform's file name of the library Windows knows as name.DLL: "NAME.DLL" there as it is
// given, "libname.so" in lower case elsewhere.
VXLUMO_API std::string LibraryFileName(const std::string& name);

// Restricts where this process looks for a library named without a folder, for every later load
// (its own and those of the libraries it loads): the program's own folder and the system folder,
// never the current folder, which for a program started by another is that program's exchange
// folder. Call it first in main, before anything is loaded by name. False when the system has no
// such restriction (then at least the current folder is taken out of the search). Nothing to do
// where libraries named without a folder are never searched for in the current folder.
VXLUMO_API bool RestrictLibrarySearch();

} // namespace platform
