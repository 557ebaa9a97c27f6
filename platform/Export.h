#pragma once
/// \file
/// Marks the library's exported class interface. Inside the library (and in programs that link
/// its objects statically) the classes are exported; consumers of the DLL import them.
#if defined(_WIN32)
#if defined(VXLUMO_BUILDING)
/// Put before every exported class and function of the library: exported from the library,
/// imported by its users (with VXLUMO_BUILDING defined only while building the library).
#define VXLUMO_API __declspec(dllexport)
#else
#define VXLUMO_API __declspec(dllimport) ///< Imported by the library's users.
#endif
#else
#define VXLUMO_API __attribute__((visibility("default"))) ///< Visible outside the shared library.
#endif
