/*
 * Finds a line's end in bytes handed over piece by piece. found_ and taken_ carry over between
 * Scan calls, so Begin must start each line. The end runs over end bytes until one repeats or a
 * plain byte follows.
 */
#include "base/LineScanner.h"

#include "base/TextBasics.h"

LineScanner::LineScanner(std::string_view terminator) {
    unsigned highest = 0;
    ends_.set(0);
    for (char c : terminator) {
        const auto b = static_cast<unsigned char>(c);
        ends_.set(b);
        if (b > highest) highest = b;
    }
    // The word test takes a bound of at most 128; end bytes above it are found byte by byte.
    below_ = highest < 128 ? static_cast<std::uint8_t>(highest + 1) : 0;
}

void LineScanner::Begin() {
    taken_.reset();
    found_ = false;
}

LineScanner::Step LineScanner::Scan(const char* p, std::size_t n) {
    std::size_t i = 0;
    std::size_t text = 0;
    if (!found_) {
        if (below_ != 0) i = static_cast<std::size_t>(text_basics::SkipPlainWords(p, p + n, below_) - p);
        while (i < n && !ends_[static_cast<unsigned char>(p[i])]) ++i;
        text = i;
        // No end yet: all n bytes are text, and the caller scans on with more.
        if (i == n) return {n, n, false};
        taken_.set(static_cast<unsigned char>(p[i++]));
        found_ = true;
    }
    for (; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        // For CR LF LF, CR and LF are taken and the second LF repeats, so Used stops before it and
        // it ends an empty next line.
        if (!ends_[b] || taken_[b]) return {text, i, true};
        taken_.set(b);
    }
    return {text, n, false};
}
