#pragma once
// The few pieces the system's Win32 windows are built from, in code and without resource files:
// window classes with a member function as window procedure, controls, fonts, texts, layout in
// dialog units or pixels, modal loops and hints. Texts are Windows-1250, as everywhere inside;
// only the W calls see UTF-16.
#include "platform/win32/WindowsApi.h"

#include <memory>
#include <string>
#include <string_view>

// Sent when a window moves to a monitor of another DPI (Windows 8.1 and later); the headers
// declare it for newer targets than ours only.
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace win32ui {

std::wstring Wide(std::string_view cp1250Text);
std::string Narrow(std::wstring_view text);

// The module that holds this code: the program, or vxlumo.dll when the code lives there.
HINSTANCE ThisModule();

struct Bounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

// A window whose messages reach a member function; the object lives in GWLP_USERDATA from
// WM_NCCREATE on. Destroying the object destroys the window.
class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND Handle() const { return hwnd_; }
    bool IsOpen() const { return hwnd_ != nullptr; }

protected:
    // Registers the class once (in this module) and creates the window.
    HWND Create(const wchar_t* className, DWORD exStyle, DWORD style, std::string_view caption, Bounds bounds,
                HWND parent, int id = 0);
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    // Destroys the window while the derived object is still whole.
    void Destroy();

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
};

// A plain child area with a background colour of its own. What its controls report (commands,
// colour requests) goes on to the top-level window, so that one window procedure serves a form.
class Panel : public Window {
public:
    Panel(HWND parent, Bounds bounds, int id, DWORD exStyle = 0);
    ~Panel() override;
    void SetColour(COLORREF colour);
    COLORREF Colour() const { return colour_; }
    // The colour of the labels on the panel; the system's window-text colour at first.
    void SetTextColour(COLORREF colour);
    COLORREF TextColour() const { return textColour_; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Repaint();

    COLORREF colour_;
    COLORREF textColour_;
    HBRUSH brush_ = nullptr;
};

// A control of a system class (L"BUTTON", L"EDIT", L"STATIC", L"COMBOBOX" ...), visible, in the
// given font, at pixel bounds.
HWND CreateControl(HWND parent, const wchar_t* className, std::string_view text, DWORD style, Bounds bounds,
                   int id, HFONT font, DWORD exStyle = 0);

void SetText(HWND window, std::string_view cp1250Text);
std::string Text(HWND window);

// The system's dialog font (the message font of the user's settings), made once for the process.
HFONT DialogFont();

// The DPI a window is shown at: its monitor's where Windows tells it (GetDpiForWindow, Windows 10
// 1607 and later, to a program that declares itself per-monitor aware), else the system's.
UINT WindowDpi(HWND window);
// The system's DPI, which the user's font settings are measured in.
UINT SystemDpi();
// A pixel size at 96 DPI, for this DPI.
inline int Scaled(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), 96);
}

// A font made by name, height (negative: character height in pixels) and character set.
class Font {
public:
    Font(const wchar_t* face, int height, BYTE charset);
    explicit Font(const LOGFONTW& spec);
    // The system's dialog font for a window at this DPI.
    static std::unique_ptr<Font> Dialog(UINT dpi);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    HFONT Handle() const { return font_; }

private:
    HFONT font_;
};

// Dialog units of a font: a quarter of its average character width across, an eighth of its
// height down, as dialog templates measure.
class DialogUnits {
public:
    explicit DialogUnits(HFONT font);
    int X(int units) const { return MulDiv(units, baseX_, 4); }
    int Y(int units) const { return MulDiv(units, baseY_, 8); }
    Bounds ToPixels(Bounds units) const {
        return {X(units.Left), Y(units.Top), X(units.Width), Y(units.Height)};
    }

private:
    int baseX_ = 6, baseY_ = 13;
};

// The outer size that gives the window this client size, for its current styles.
void SetClientSize(HWND window, int width, int height);
// A control's place, in its parent's client pixels.
void Place(HWND control, Bounds bounds);
// Gives the control and every control on it this font, and redraws them.
void SetFontOfChildren(HWND parent, HFONT font);
void CentreOn(HWND window, int xCentre, int yCentre);

// Shows the window and runs a modal loop until done is set or the window is gone: the owner is
// disabled meanwhile and enabled again before the window hides, as a dialog box does. Tab, Enter,
// Escape and the buttons' accelerators work as in dialog boxes.
void RunModal(HWND window, HWND owner, const bool& done);

// Hints shown when the mouse rests on a control.
class ToolTips {
public:
    explicit ToolTips(HWND owner);
    ~ToolTips();
    ToolTips(const ToolTips&) = delete;
    ToolTips& operator=(const ToolTips&) = delete;
    void Add(HWND control, std::string_view cp1250Text);
    HWND Handle() const { return tips_; }

private:
    HWND tips_;
    HWND owner_;
};

} // namespace win32ui
