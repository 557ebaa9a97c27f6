#include "platform/Library.h"

#include <dlfcn.h>

#include "platform/Cp1250.h"

namespace platform {

namespace {
// dlerror() forgets its text once read: the text of the last failed load is kept for both
// readers below.
thread_local std::string t_loadError;
} // namespace

LibraryHandle LoadLibrary(const std::string& path) {
    LibraryHandle handle = ::dlopen(cp1250::ToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    const char* e = handle ? nullptr : ::dlerror();
    t_loadError = e ? e : "";
    return handle;
}

void* LibrarySymbol(LibraryHandle library, const char* name) {
    return library ? ::dlsym(library, name) : nullptr;
}

void FreeLibrary(LibraryHandle library) {
    if (library) ::dlclose(library);
}

std::string LibraryError() {
    return cp1250::FromUtf8(t_loadError);
}

bool LibraryErrorIsBadFormat() {
    return t_loadError.find("wrong ELF class") != std::string::npos;
}

std::string LibraryFileName(const std::string& name) {
    std::string lower;
    for (char c : name) lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return "lib" + lower + ".so";
}

bool RestrictLibrarySearch() {
    // dlopen looks for a bare name in the configured system folders and the run path, never in
    // the current folder.
    return true;
}

} // namespace platform
