#pragma once
// A library loaded by its bare name, as the scale maker's connection library loads the
// communication and interpreter libraries it is handed: where it comes from is the system's
// library search of the process, whatever that process allows.
#include <string>

namespace peers {

// The library's handle, or nullptr when it does not load. It stays loaded until the process ends.
void* LoadNamedLibrary(const std::string& name);

} // namespace peers
