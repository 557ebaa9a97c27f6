#pragma once
// The system's side of the large blocks, one implementation per platform; Memory.cpp keeps freed
// blocks of one large page for reuse around them.
#include <cstddef>

namespace platform {

void* SystemAllocateLarge(std::size_t bytes);
void SystemFreeLarge(void* block, std::size_t bytes) noexcept;

} // namespace platform
