#pragma once
// The error details window on Windows, inside vxlumo.dll: the library's error window with its
// fixed layout, built in code. It only paints what TFmMacErrorDetails tells it and hands the
// clicks back. Owned by the host window the library was registered with.
#include <array>
#include <memory>

#include "base/ExceptionDialogView.h"
#include "ui/win32/WindowHelpers.h"

namespace win32ui {

// Control identifiers: OK is IDOK, so that Enter presses it; the others follow the controls'
// numbers. The window test finds the controls by them.
inline int ErrorControlId(TMErrorControl control) {
    return control == TMErrorControl::OkButton ? IDOK : 300 + static_cast<int>(control);
}
inline int ErrorImageId(TMErrorImage image) {
    return 320 + static_cast<int>(image);
}
inline constexpr const wchar_t* kErrorWindowClass = L"TFmMacErrorDetails";

class ErrorDetailsWindow : public Window, public TMExceptionDialogView {
public:
    ErrorDetailsWindow(TFmMacErrorDetails& form, HWND owner);
    ~ErrorDetailsWindow() override;

    void SetCaption(const std::string& text) override;
    void SetText(TMErrorControl control, const std::string& text) override;
    void SetVisible(TMErrorControl control, bool visible) override;
    void SetEnabled(TMErrorControl control, bool enabled) override;
    void SetImage(TMErrorImage image) override;
    void SetClientHeight(int height) override;
    int Width() const override;
    int Height() const override;
    void SetPosition(int left, int top) override;
    void SetFocus(TMErrorControl control) override;
    void ShowModal() override;
    void Close() override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND Control(TMErrorControl control) const { return controls_[static_cast<std::size_t>(control)]; }
    // Moved to a monitor of another DPI: the font and every place scaled for it.
    void ChangeDpi(UINT dpi, const RECT* suggested);

    TFmMacErrorDetails& form_;
    HWND owner_;
    UINT dpi_ = 96;
    int clientHeight_ = kErrorWindowClientHeight; // at 96 DPI
    std::unique_ptr<Font> font_;
    HBRUSH face_;
    std::array<HWND, kErrorControlCount> controls_{};
    std::array<HWND, 4> images_{};
    std::unique_ptr<ToolTips> tips_;
    bool closed_ = false;
};

// Every error details dialog of the process opens an ErrorDetailsWindow, owned by the library's
// owner window (the host's), else by the active window.
class Win32ExceptionDialogUi : public TMExceptionDialogUi {
public:
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    std::unique_ptr<TMExceptionDialogView> CreateView(TFmMacErrorDetails& form) override;
};

// Installs the Win32 window for the error details dialogs of this module. vxlumo.dll does so
// when it loads; a program linking the library statically calls it.
void InstallWin32ExceptionDialogUi();

} // namespace win32ui
