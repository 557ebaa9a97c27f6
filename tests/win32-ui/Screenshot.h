#pragma once
// What the window tests need of the screen: a window's picture as a PNG file, its pixels, and a
// desktop of their own that shows the windows with their captions.
#include "platform/win32/WindowsApi.h"

#include <filesystem>
#include <vector>

namespace win32test {

// Runs this thread on a desktop of its own: wine shows it as one X window in which it draws the
// windows' frames and captions itself, also where no window manager runs (Xvfb).
void UseOwnDesktop();

// Processes the thread's messages for about the given time, or until done() is true.
template <class F> bool PumpUntil(F done, int milliseconds = 3000) {
    DWORD start = ::GetTickCount();
    for (;;) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        if (done()) return true;
        if (::GetTickCount() - start > DWORD(milliseconds)) return false;
        ::Sleep(5);
    }
}
inline void Pump(int milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
}

struct Picture {
    int Width = 0, Height = 0;
    std::vector<COLORREF> Pixels; // row by row from the top
    COLORREF At(int x, int y) const { return Pixels[std::size_t(y) * std::size_t(Width) + std::size_t(x)]; }
};

// The window as it is on the screen, frame and caption included.
Picture Capture(HWND window);
// The colour of one point of a window's client area, as on the screen.
COLORREF PixelAt(HWND window, int x, int y);
// Writes the picture as an uncompressed PNG file.
bool SavePng(const Picture& picture, const std::filesystem::path& path);

} // namespace win32test
