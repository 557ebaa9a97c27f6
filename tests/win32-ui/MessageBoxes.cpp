/*
 * Answers a message box from inside its modal loop. AnswerNextBox arms a thread timer, and on each
 * tick Poll looks among this thread's windows for a visible one of the dialog class "#32770". Once
 * it finds one, Poll stops the timer, records the box's caption, its non-empty static text and its
 * button captions into the caller's BoxSeen, and clicks the chosen button. The state lives in
 * three file globals, so only one box can be awaited at a time.
 */
#include "MessageBoxes.h"

#include "ui/win32/WindowHelpers.h"

namespace win32test {

namespace {

int g_answer = 0;
BoxSeen* g_seen = nullptr;
UINT_PTR g_timer = 0;

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    if (std::wstring(name) == L"#32770" && ::IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK ReadChild(HWND child, LPARAM seen) {
    auto* s = reinterpret_cast<BoxSeen*>(seen);
    wchar_t name[16] = {};
    ::GetClassNameW(child, name, 16);
    std::string text = win32ui::Text(child);
    if (std::wstring(name) == L"Button")
        s->Buttons.push_back(text);
    else if (std::wstring(name) == L"Static" && !text.empty())
        s->Text = text;
    return TRUE;
}

void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
    if (!box) return;
    ::KillTimer(nullptr, g_timer);
    if (g_seen) {
        g_seen->Shown = true;
        g_seen->Caption = win32ui::Text(box);
        ::EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(g_seen));
    }
    ::SendMessageW(::GetDlgItem(box, g_answer), BM_CLICK, 0, 0);
}

} // namespace

void AnswerNextBox(int answer, BoxSeen* seen) {
    g_answer = answer;
    g_seen = seen;
    if (seen) *seen = BoxSeen{};
    // A thread timer's callback runs only while some loop on this thread dispatches messages, such
    // as the message box's own loop.
    g_timer = ::SetTimer(nullptr, 0, 20, Poll);
}

} // namespace win32test
