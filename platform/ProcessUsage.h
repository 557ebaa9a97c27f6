#pragma once
// What this process has used, asked of the system: processor time and peak memory for the timed
// programs of bench/, private memory and handles for the host's check that a driver leaks nothing.
#include <cstddef>

namespace platform {

// Processor time of this process so far, user and system, in seconds. (The C library's clock()
// is the wall clock on Windows.)
double ProcessCpuSeconds();

// The most memory the process has held in RAM so far, in bytes; 0 where the system does not say.
std::size_t PeakResidentBytes();

// The memory the process holds for itself now (its private, writable memory, in RAM or not), in
// bytes: what a leak makes grow. 0 where the system does not say.
std::size_t PrivateBytes();

// How many system handles (open files, sockets, events; file descriptors on POSIX) the process
// holds now; -1 where the system does not say.
long OpenHandleCount();

} // namespace platform
