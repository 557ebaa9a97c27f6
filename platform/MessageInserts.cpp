/*
 * Copies a message text one character at a time, replacing each insert that InsertLength
 * recognises with the subject; with an empty subject the insert is dropped together with one
 * neighbouring blank.
 */
#include "platform/MessageInserts.h"

namespace platform {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the insert at text[i] ("%" and a number, with an optional "!format!"), or 0.
std::size_t InsertLength(std::string_view text, std::size_t i) {
    if (text[i] != '%' || i + 1 >= text.size() || !IsDigit(text[i + 1])) return 0;
    std::size_t end = i + 1;
    while (end < text.size() && IsDigit(text[end])) ++end;
    // A "!" with no closing "!" is not part of the insert: in "%1!s" the insert is "%1", followed
    // by the text "!s".
    if (end < text.size() && text[end] == '!') {
        std::size_t close = text.find('!', end + 1);
        if (close != std::string_view::npos) end = close + 1;
    }
    return end - i;
}

} // namespace

std::string FillMessageInserts(std::string_view text, std::string_view subject) {
    std::string out;
    out.reserve(text.size() + subject.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = InsertLength(text, i);
        if (length == 0) {
            out += text[i++];
            continue;
        }
        i += length;
        if (!subject.empty()) {
            out += subject;
        } else if (!out.empty() && out.back() == ' ') {
            out.pop_back();
        } else if (i < text.size() && text[i] == ' ') {
            ++i;
        }
    }
    return out;
}

} // namespace platform
