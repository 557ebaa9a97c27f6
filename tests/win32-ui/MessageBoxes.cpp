#include "MessageBoxes.h"

#include "ui/win32/WindowHelpers.h"

namespace win32test {

namespace {

std::wstring g_class;
std::function<void(HWND)> g_check;
UINT_PTR g_timer = 0;

struct Search {
    const std::wstring* ClassName;
    HWND Found;
};

BOOL CALLBACK FindWindowOfClass(HWND window, LPARAM search) {
    auto* s = reinterpret_cast<Search*>(search);
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    if (*s->ClassName == name && ::IsWindowVisible(window)) {
        s->Found = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
    Search search{&g_class, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindWindowOfClass, reinterpret_cast<LPARAM>(&search));
    if (!search.Found) return;
    ::KillTimer(nullptr, g_timer);
    auto check = std::move(g_check);
    check(search.Found);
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

} // namespace

void OnNextWindow(const wchar_t* className, std::function<void(HWND)> check) {
    g_class = className;
    g_check = std::move(check);
    g_timer = ::SetTimer(nullptr, 0, 20, Poll);
}

void AnswerNextBox(int answer, BoxSeen* seen) {
    if (seen) *seen = BoxSeen{};
    OnNextWindow(L"#32770", [answer, seen](HWND box) {
        if (seen) {
            seen->Shown = true;
            seen->Caption = win32ui::Text(box);
            ::EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(seen));
        }
        ::SendMessageW(::GetDlgItem(box, answer), BM_CLICK, 0, 0);
    });
}

} // namespace win32test
