/*
 * Implements the Win32 helpers. Text is converted between Windows-1250 and UTF-16 only at the W
 * calls. One shared class procedure routes messages to the virtual HandleMessage of the object
 * kept in GWLP_USERDATA. Panels paint their own colour and pass their controls' notifications up
 * to the root window. The rest covers per-DPI fonts, dialog-unit layout, a modal loop and
 * tooltips. Create hands `this` to Procedure, which binds it at WM_NCCREATE and unbinds it at
 * WM_NCDESTROY, so Handle() turns null once the window is gone.
 */
#include "ui/win32/WindowHelpers.h"

#include <commctrl.h>

#include "platform/Cp1250.h"

namespace win32ui {

// The conversion yields char16_t, which is copied element by element into wchar_t; this works
// because wchar_t is 16 bits on Windows.
std::wstring Wide(std::string_view cp1250Text) {
    std::u16string u = cp1250::ToUtf16(cp1250Text);
    return std::wstring(u.begin(), u.end());
}

std::string Narrow(std::wstring_view text) {
    return cp1250::FromUtf16(std::u16string(text.begin(), text.end()));
}

// Passing this function's own address finds the module that holds the code; UNCHANGED_REFCOUNT
// means the handle needs no FreeLibrary.
HINSTANCE ThisModule() {
    HMODULE self = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ThisModule), &self);
    return self;
}

Window::~Window() {
    Destroy();
}

// DestroyWindow leads to WM_NCDESTROY, where Procedure nulls hwnd_, so a second call, such as the
// base destructor's after Panel's, does nothing.
void Window::Destroy() {
    if (hwnd_) ::DestroyWindow(hwnd_);
}

HWND Window::Create(const wchar_t* className, DWORD exStyle, DWORD style, std::string_view caption,
                    Bounds bounds, HWND parent, int id) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // The class is registered only when this module doesn't know it yet, so the first Create for a
    // name fixes its style, cursor and background.
    if (!::GetClassInfoExW(ThisModule(), className, &wc)) {
        wc.cbSize = sizeof wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &Window::Procedure;
        wc.hInstance = ThisModule();
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        // A system colour index plus one is the accepted way to give a class a system-colour
        // brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = className;
        ::RegisterClassExW(&wc);
    }
    // `this` travels as the creation parameter and is picked up in Procedure at WM_NCCREATE.
    return ::CreateWindowExW(exStyle, className, Wide(caption).c_str(), style, bounds.Left, bounds.Top,
                             bounds.Width, bounds.Height, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ThisModule(), this);
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* self = nullptr;
    // Messages that arrive before WM_NCCREATE find no object in the user data and get default
    // handling.
    if (message == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    LRESULT result = self->HandleMessage(message, wParam, lParam);
    // The link is cut only after the object has seen WM_NCDESTROY, so later messages go to
    // DefWindowProc and IsOpen() reports false.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return Default(message, wParam, lParam);
}

LRESULT Window::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

Panel::Panel(HWND parent, Bounds bounds, int id, DWORD exStyle)
    : colour_(::GetSysColor(COLOR_BTNFACE)), textColour_(::GetSysColor(COLOR_WINDOWTEXT)) {
    brush_ = ::CreateSolidBrush(colour_);
    // WS_EX_CONTROLPARENT lets IsDialogMessage tab into the controls on the panel.
    Create(L"VxPanel", exStyle | WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, "", bounds,
           parent, id);
}

Panel::~Panel() {
    Destroy();
    ::DeleteObject(brush_);
}

void Panel::SetColour(COLORREF colour) {
    // An unchanged colour costs no new brush and no repaint. The new brush exists before the old
    // one is deleted, so brush_ is never a deleted handle.
    if (colour == colour_) return;
    colour_ = colour;
    HBRUSH old = brush_;
    brush_ = ::CreateSolidBrush(colour);
    ::DeleteObject(old);
    Repaint();
}

void Panel::SetTextColour(COLORREF colour) {
    if (colour == textColour_) return;
    textColour_ = colour;
    Repaint();
}

void Panel::Repaint() {
    ::InvalidateRect(Handle(), nullptr, TRUE);
    // The labels repaint with the new colours too.
    for (HWND child = ::GetWindow(Handle(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        ::InvalidateRect(child, nullptr, TRUE);
}

LRESULT Panel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Returning 1 tells Windows the background is erased, with the panel's brush instead of the
    // class brush.
    case WM_ERASEBKGND: {
        RECT r;
        ::GetClientRect(Handle(), &r);
        ::FillRect(reinterpret_cast<HDC>(wParam), &r, brush_);
        return 1;
    }
    case WM_CTLCOLORSTATIC: {
        // Labels stand on the panel's colour; a top-level window may still choose otherwise.
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetBkColor(dc, colour_);
        ::SetTextColor(dc, textColour_);
        // The returned brush paints the label's background. It stays valid until SetColour swaps
        // it, and Repaint then makes every label ask again.
        return reinterpret_cast<LRESULT>(brush_);
    }
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        // Forwarding to the root, not the parent, lets nested panels skip straight to the
        // top-level window. The reply goes back to the control, so edit and button colours come
        // from the form.
        return ::SendMessageW(::GetAncestor(Handle(), GA_ROOT), message, wParam, lParam);
    default:
        return Default(message, wParam, lParam);
    }
}

HWND CreateControl(HWND parent, const wchar_t* className, std::string_view text, DWORD style, Bounds bounds,
                   int id, HFONT font, DWORD exStyle) {
    HWND control =
        ::CreateWindowExW(exStyle, className, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, bounds.Left,
                          bounds.Top, bounds.Width, bounds.Height, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ThisModule(), nullptr);
    // No redraw is requested, since the control has only just been made.
    if (control && font) ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

void SetText(HWND window, std::string_view cp1250Text) {
    ::SetWindowTextW(window, Wide(cp1250Text).c_str());
}

std::string Text(HWND window) {
    int length = ::GetWindowTextLengthW(window);
    // The buffer has one more slot for the terminator. It is then cut to what GetWindowTextW
    // really copied. An empty control gives length 0 and an empty string.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), length + 1)));
    return Narrow(text);
}

HFONT DialogFont() {
    // The handle is made once, on first use, and never deleted. The stock GUI font is the fallback
    // when the settings can't be read.
    static HFONT font = [] {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            return ::CreateFontIndirectW(&metrics.lfMessageFont);
        return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    }();
    return font;
}

UINT SystemDpi() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ::ReleaseDC(nullptr, screen);
    // A missing screen DC or a zero result falls back to 96.
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

UINT WindowDpi(HWND window) {
    // Windows 7 and 8 lack GetDpiForWindow: looked up at run time, so that the program starts there.
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // The lookup runs once per process. Casting through void(*)() keeps the function-pointer
    // conversion explicit.
    static const GetDpiForWindowFunction getDpiForWindow = [] {
        HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
        return user32 ? reinterpret_cast<GetDpiForWindowFunction>(
                            reinterpret_cast<void (*)()>(::GetProcAddress(user32, "GetDpiForWindow")))
                      : nullptr;
    }();
    // A null window or a zero answer falls back to the system DPI.
    if (getDpiForWindow && window) {
        const UINT dpi = getDpiForWindow(window);
        if (dpi > 0) return dpi;
    }
    return SystemDpi();
}

Font::Font(const LOGFONTW& spec) : font_(::CreateFontIndirectW(&spec)) {}

std::unique_ptr<Font> Font::Dialog(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW spec{};
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        spec = metrics.lfMessageFont;
    else
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof spec, &spec);
    // The settings are at the system's DPI; the window may be on a monitor of another.
    spec.lfHeight = MulDiv(spec.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
    spec.lfWidth = MulDiv(spec.lfWidth, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
    return std::make_unique<Font>(spec);
}

Font::Font(const wchar_t* face, int height, BYTE charset)
    : font_(::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face)) {}

Font::~Font() {
    if (font_) ::DeleteObject(font_);
}

DialogUnits::DialogUnits(HFONT font) {
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICW metrics{};
    SIZE size{};
    static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (::GetTextMetricsW(dc, &metrics) && ::GetTextExtentPoint32W(dc, kLetters, 52, &size)) {
        // size.cx / 26 is twice the average letter width, so adding 1 and halving rounds it. For
        // example, cx 312 gives 12, then (12+1)/2 = 6. If either call fails, the defaults 6 and 13
        // stay.
        baseX_ = (size.cx / 26 + 1) / 2;
        baseY_ = metrics.tmHeight;
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
}

void SetClientSize(HWND window, int width, int height) {
    // The client rectangle is grown by the frame of the window's current styles. The position
    // stays and only the size changes.
    RECT r{0, 0, width, height};
    ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)));
    ::SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Place(HWND control, Bounds bounds) {
    ::SetWindowPos(control, nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetFontOfChildren(HWND parent, HFONT font) {
    ::SendMessageW(parent, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void CentreOn(HWND window, int xCentre, int yCentre) {
    RECT r;
    ::GetWindowRect(window, &r);
    // The top-left corner is worked out from the current outer size, so the window keeps its size.
    int width = r.right - r.left, height = r.bottom - r.top;
    ::SetWindowPos(window, nullptr, xCentre - width / 2, yCentre - height / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RunModal(HWND window, HWND owner, const bool& done) {
    // An owner that was already disabled is left disabled afterwards.
    bool ownerEnabled = owner && ::IsWindowEnabled(owner);
    if (ownerEnabled) ::EnableWindow(owner, FALSE);
    ::ShowWindow(window, SW_SHOW);
    MSG message{};
    bool quit = false;
    // The loop ends when done is set, when the window is destroyed, on WM_QUIT (got 0) or on a
    // GetMessage error (got -1).
    while (!done && ::IsWindow(window)) {
        BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // Only a real WM_QUIT is reposted at the end. An error just ends the loop.
            quit = got == 0;
            break;
        }
        if (!::IsDialogMessageW(window, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    if (ownerEnabled) ::EnableWindow(owner, TRUE);
    // The owner is enabled before the window hides, so activation can return to it rather than to
    // another program.
    if (::IsWindow(window)) ::ShowWindow(window, SW_HIDE);
    if (ownerEnabled) ::SetActiveWindow(owner);
    // A quit request that ended the loop belongs to the loop outside.
    if (quit) ::PostQuitMessage(static_cast<int>(message.wParam));
}

ToolTips::ToolTips(HWND owner) : owner_(owner) {
    // ICC_WIN95_CLASSES registers the tooltip class. WS_EX_TOPMOST keeps the tips above other
    // windows.
    INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&init);
    tips_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, ThisModule(), nullptr);
}

ToolTips::~ToolTips() {
    if (tips_ && ::IsWindow(tips_)) ::DestroyWindow(tips_);
}

void ToolTips::Add(HWND control, std::string_view cp1250Text) {
    // Without a tooltip window, Add does nothing.
    if (!tips_) return;
    std::wstring text = Wide(cp1250Text);
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    // TTF_IDISHWND makes uId the control's handle. TTF_SUBCLASS lets the tooltip watch the
    // control's mouse messages itself, so the owner need not relay them.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = owner_;
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = text.data();
    ::SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

} // namespace win32ui
