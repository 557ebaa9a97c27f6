#include "base/LineScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lines of a text given to the scanner in pieces of at most `piece` bytes, as the file class
// hands it its blocks: each line as Scan reports it, complete or cut by the end of the text.
std::vector<std::string> Lines(const std::string& text, std::string_view terminator, std::size_t piece) {
    std::vector<std::string> lines;
    LineScanner scanner(terminator);
    std::string line;
    std::size_t at = 0;
    bool open = false;
    while (at < text.size()) {
        if (!open) {
            scanner.Begin();
            line.clear();
            open = true;
        }
        const std::size_t n = std::min(piece, text.size() - at);
        const LineScanner::Step step = scanner.Scan(text.data() + at, n);
        EXPECT_LE(step.Text, step.Used);
        EXPECT_LE(step.Used, n);
        line.append(text, at, step.Text);
        at += step.Used;
        if (step.Complete) {
            lines.push_back(line);
            open = false;
        }
    }
    if (open) lines.push_back(line + "|"); // the last line, its end reaching the end of the text
    return lines;
}

// Where a block boundary falls never changes a line or where its end stops, for end bytes found
// eight at a time and for end bytes above the word test's bound.
TEST(LineScanner, BlockBoundariesChangeNoLine) {
    struct Row {
        std::string Text;
        std::string Terminator;
        std::vector<std::string> Lines;
    };
    const std::string longText(20, 'p');
    const Row rows[] = {
        {"a\r\nb\n\nc\n\r\r\nd", "\r\n", {"a", "b", "", "c", "", "d|"}},
        {std::string("x\0\r\n\0y\r", 7), "\r\n", {"x", "", "y|"}},
        {longText + "\xE9\xE9" + longText + "\xE9", "\xE9", {longText, "", longText + "|"}},
        {"k;l\r\n", ";", {"k", "l\r\n|"}},
    };
    for (const Row& row : rows)
        for (std::size_t piece = 1; piece <= row.Text.size(); ++piece)
            EXPECT_EQ(Lines(row.Text, row.Terminator, piece), row.Lines) << "piece " << piece;
}

} // namespace
