#pragma once
// Answers the next message box of this thread from inside its modal loop, and tells what it said.
#include "platform/win32/WindowsApi.h"

#include <string>
#include <vector>

namespace win32test {

struct BoxSeen {
    bool Shown = false;
    std::string Caption, Text;        // Windows-1250
    std::vector<std::string> Buttons; // the captions of its buttons, in their order
};

// Arms a timer that presses the button `answer` (IDOK, IDYES, IDNO ...) of the next message box;
// the box's caption, text and buttons go to `seen`.
void AnswerNextBox(int answer, BoxSeen* seen);

} // namespace win32test
