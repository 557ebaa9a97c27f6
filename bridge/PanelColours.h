#pragma once
// The colours of the settings window's inner panel and of the text on it. The panel keeps its two
// colours (button face, and blue after a successful test); the labels on it take a colour that
// reads at least 4.5 to 1 against whichever is shown.
#include <cstdint>

namespace bridge {

struct Rgb {
    std::uint8_t Red = 0, Green = 0, Blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The panel after a successful connection test.
constexpr Rgb kBluePanel{0, 0, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// The lowest contrast at which text counts as readable.
constexpr double kReadableContrast = 4.5;

// The contrast of two colours as sRGB relative luminance gives it: (lighter + 0.05) / (darker +
// 0.05), from 1 (the same) to 21 (black and white).
double ContrastRatio(Rgb a, Rgb b);

// The colour for text on the background: the preferred one (the system's text colour) where it
// reads, otherwise black or white, whichever reads better.
Rgb ReadableTextColour(Rgb background, Rgb preferred);

} // namespace bridge
