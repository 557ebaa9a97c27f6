#pragma once
// What this process has used, for the timed programs of bench/: processor time and peak memory,
// asked of the system.
#include <cstddef>

namespace platform {

// Processor time of this process so far, user and system, in seconds. (The C library's clock()
// is the wall clock on Windows.)
double ProcessCpuSeconds();

// The most memory the process has held in RAM so far, in bytes; 0 where the system does not say.
std::size_t PeakResidentBytes();

} // namespace platform
