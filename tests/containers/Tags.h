#pragma once
// The containers hold untyped pointers; the tests store small numbers in them.
#include <cstdint>

inline void* Tag(std::intptr_t v) {
    return reinterpret_cast<void*>(v);
}
inline std::intptr_t Untag(void* p) {
    return reinterpret_cast<std::intptr_t>(p);
}
