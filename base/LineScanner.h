#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>

/// Lines as the file class and the driver's files read them, from a file block by block or from
/// a text in memory. A line ends at a byte of the terminator or at a zero byte; its end then takes
/// each of those bytes at most once, so CR LF ends one line while LF LF ends one and leaves an
/// empty one behind.
class LineScanner {
public:
    explicit LineScanner(std::string_view terminator);

    /// Starts the next line.
    void Begin();

    /// What Scan found in its bytes.
    struct Step {
        std::size_t Text; ///< bytes of the line's text, from the first byte given
        std::size_t Used; ///< bytes that belong to the line: its text and its end
        bool Complete;    ///< a byte after the line's end was seen: the line and its end are whole
    };
    /// Looks at the next n bytes of the current line, those after what earlier calls used.
    Step Scan(const char* p, std::size_t n);

private:
    std::bitset<256> ends_;  // the bytes that end a line
    std::bitset<256> taken_; // end bytes the current line's end has taken
    bool found_ = false;     // the current line's text has ended
    std::uint8_t below_ = 0; // every end byte is below it: plain words are skipped eight bytes at a time
};
