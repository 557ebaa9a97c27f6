/*
 * Computes the contrast of two colours from their sRGB relative luminance, and picks a text
 * colour: the preferred one when it reaches kReadableContrast, otherwise black or white.
 */
#include "bridge/PanelColours.h"

#include <algorithm>
#include <cmath>

namespace bridge {

namespace {

double Linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    // Undoes the sRGB transfer curve: channel 0 gives 0 and 255 gives 1, and values up to 0.04045
    // lie on its straight part.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb c) {
    return 0.2126 * Linear(c.Red) + 0.7152 * Linear(c.Green) + 0.0722 * Linear(c.Blue);
}

} // namespace

double ContrastRatio(Rgb a, Rgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb ReadableTextColour(Rgb background, Rgb preferred) {
    if (ContrastRatio(preferred, background) >= kReadableContrast) return preferred;
    // On a tie black wins; on kBluePanel, for example, white reaches about 8.6 and black about
    // 2.4.
    return ContrastRatio(kBlack, background) >= ContrastRatio(kWhite, background) ? kBlack : kWhite;
}

} // namespace bridge
