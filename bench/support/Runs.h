// Five runs of a figure and of its floor, reported as the median with the lowest and highest,
// and the ratio of the two taken run by run (a ratio of two medians would pair figures of
// different runs, and the machine's neighbours move both).
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ProcessUsage.h"

namespace bench_support {

constexpr int kRuns = 5;

// Processor time of this process, in seconds: on a shared machine the wall clock counts the
// other programs' turns. Page faults are the process's own system time and count.
inline double CpuNow() {
    return platform::ProcessCpuSeconds();
}

// Median, lowest and highest of a few figures.
struct Spread {
    double Median = 0, Low = 0, High = 0;
};

inline Spread SpreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    s.Median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.Low = v.front();
    s.High = v.back();
    return s;
}

// "12.3 (11.9-13.0)"
inline std::string Format(const Spread& s, const char* format = "%.2f") {
    char buf[128];
    std::string f = std::string(format) + " (" + format + "-" + format + ")";
    std::snprintf(buf, sizeof buf, f.c_str(), s.Median, s.Low, s.High);
    return buf;
}

// The figure's runs against its floor's runs, pairwise.
inline std::vector<double> Ratios(const std::vector<double>& figure, const std::vector<double>& floor) {
    std::vector<double> r;
    for (std::size_t i = 0; i < figure.size() && i < floor.size(); ++i)
        r.push_back(floor[i] > 0 ? figure[i] / floor[i] : 0);
    return r;
}

} // namespace bench_support
