#include "common/NamedLibrary.h"

// Called straight rather than through the platform layer: CASPRTC.DLL links this object alone, so
// that it exports its eight functions and nothing of the driver library.
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace peers {

void* LoadNamedLibrary(const std::string& name) {
#ifdef _WIN32
    UINT oldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = ::LoadLibraryA(name.c_str());
    ::SetErrorMode(oldMode);
    return reinterpret_cast<void*>(module);
#else
    return ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

} // namespace peers
