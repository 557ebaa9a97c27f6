#include "bridge/PanelColours.h"

#include <gtest/gtest.h>

namespace {

using bridge::Rgb;

TEST(PanelColours, ContrastOfKnownPairs) {
    struct Row {
        Rgb a, b;
        double ratio;
    };
    const Row rows[] = {
        {bridge::kBlack, bridge::kWhite, 21.0},        {bridge::kWhite, bridge::kBlack, 21.0},
        {bridge::kBlack, bridge::kBluePanel, 2.44},    {bridge::kWhite, bridge::kBluePanel, 8.59},
        {Rgb{240, 240, 240}, Rgb{240, 240, 240}, 1.0}, {bridge::kBlack, Rgb{240, 240, 240}, 18.43},
        {Rgb{119, 119, 119}, bridge::kWhite, 4.48}, // the grey just below the floor
    };
    for (const Row& r : rows) EXPECT_NEAR(bridge::ContrastRatio(r.a, r.b), r.ratio, 0.01);
}

TEST(PanelColours, TextKeepsTheSystemColourWhereItReadsElseBlackOrWhite) {
    struct Row {
        Rgb background, preferred, expected;
    };
    const Row rows[] = {
        {Rgb{240, 240, 240}, bridge::kBlack, bridge::kBlack},     // button face, black text
        {Rgb{212, 208, 200}, Rgb{0, 0, 128}, Rgb{0, 0, 128}},     // a classic theme's own text colour
        {bridge::kBluePanel, bridge::kBlack, bridge::kWhite},     // the blue panel: black does not read
        {bridge::kBluePanel, Rgb{255, 255, 0}, Rgb{255, 255, 0}}, // a light system text colour reads
        {bridge::kBlack, bridge::kBlack, bridge::kWhite},         // a high-contrast theme
        {Rgb{255, 255, 0}, bridge::kWhite, bridge::kBlack},
    };
    for (const Row& r : rows) {
        const Rgb text = bridge::ReadableTextColour(r.background, r.preferred);
        EXPECT_EQ(text, r.expected);
        EXPECT_GE(bridge::ContrastRatio(text, r.background), bridge::kReadableContrast);
    }
}

} // namespace
