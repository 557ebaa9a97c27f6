/*
 * Builds the library's error details dialog as a Win32 popup whose fixed 96-DPI layout is scaled
 * to the window's DPI. The constructor creates the font, the tooltips, four hidden icon statics
 * and the six controls from ErrorControlLayout. TFmMacErrorDetails drives the window through the
 * setters. HandleMessage passes button clicks, Escape and the close box back to form_ and rescales
 * everything on WM_DPICHANGED. ShowModal runs until Close sets closed_. Loading the module
 * installs Win32ExceptionDialogUi, whose CreateView picks the owner.
 */
#include "ui/win32/ErrorDetailsWindow.h"

#include <stdexcept>

#include "base/FmMacErrorDetails.h"
#include "platform/OwnerWindow.h"

namespace win32ui {

namespace {

using C = TMErrorControl;

// The creation order is the tab order: OK, previous, next, details, then the description.
constexpr C kCreationOrder[] = {C::Message,    C::OkButton,      C::PreviousButton,
                                C::NextButton, C::DetailsButton, C::Description};

// Image i gets kIcons[i], so this order must follow the TMErrorImage values, and its four entries
// match images_.
const LPCWSTR kIcons[] = {IDI_HAND, IDI_EXCLAMATION, IDI_ASTERISK, IDI_QUESTION};

// The fixed layout's pixels are those of 96 DPI; a window at another DPI scales them.
Bounds ToBounds(const TMErrorBounds& b, UINT dpi) {
    return {Scaled(b.Left, dpi), Scaled(b.Top, dpi), Scaled(b.Width, dpi), Scaled(b.Height, dpi)};
}

} // namespace

// face_ is a system colour brush, handed back for the message memo's background.
ErrorDetailsWindow::ErrorDetailsWindow(TFmMacErrorDetails& form, HWND owner)
    : form_(form), owner_(owner), face_(::GetSysColorBrush(COLOR_BTNFACE)) {
    // Pixels as given at 96 DPI, scaled to the window's DPI (in a program that is not aware of
    // DPI, Windows reports 96): the frame is fitted around the fixed client area.
    Create(kErrorWindowClass, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, WS_POPUP | WS_CAPTION | WS_SYSMENU,
           ErrorWindowCaption(), {0, 0, kErrorWindowClientWidth, kErrorWindowClientHeight}, owner);
    // Without a window handle no view exists, so the constructor throws instead of returning a
    // half-built window.
    if (!Handle()) throw std::runtime_error("the error details window cannot be created");
    // The DPI can only be read once the window exists, which is why Create got unscaled sizes that
    // SetClientHeight corrects just below.
    dpi_ = WindowDpi(Handle());
    font_ = std::make_unique<Font>(L"Arial", Scaled(kErrorFontHeight, dpi_), kErrorFontCharset);
    ::SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle()), FALSE);
    SetClientHeight(kErrorWindowClientHeight);
    tips_ = std::make_unique<ToolTips>(Handle());

    // The four icons share one place and all start hidden; SetImage shows one of them.
    for (std::size_t i = 0; i < images_.size(); ++i) {
        images_[i] = CreateControl(Handle(), L"STATIC", "", SS_ICON, ToBounds(kErrorImageBounds, dpi_),
                                   ErrorImageId(static_cast<TMErrorImage>(i)), nullptr);
        ::SendMessageW(images_[i], STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, kIcons[i])), 0);
        ::ShowWindow(images_[i], SW_HIDE);
    }
    // controls_ is indexed by the enum value, whatever the creation order.
    for (C control : kCreationOrder) {
        const TMErrorControlLayout& layout = ErrorControlLayout(control);
        DWORD style = layout.TabStop ? WS_TABSTOP : 0;
        HWND handle = nullptr;
        // A read-only edit paints through WM_CTLCOLORSTATIC, which gives it the window's colour
        // below.
        if (control == C::Message) {
            // Read only, no border, the window's colour.
            handle = CreateControl(Handle(), L"EDIT", "", style | ES_MULTILINE | ES_READONLY,
                                   ToBounds(layout.Bounds, dpi_), ErrorControlId(control), font_->Handle());
        } else if (control == C::Description) {
            handle = CreateControl(Handle(), L"EDIT", "", style | ES_MULTILINE | ES_READONLY | WS_VSCROLL,
                                   ToBounds(layout.Bounds, dpi_), ErrorControlId(control), font_->Handle(),
                                   WS_EX_CLIENTEDGE);
        } else {
            // OK alone is the default push button.
            DWORD kind = control == C::OkButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
            handle = CreateControl(Handle(), L"BUTTON", layout.Caption, style | kind,
                                   ToBounds(layout.Bounds, dpi_), ErrorControlId(control), font_->Handle());
        }
        controls_[static_cast<std::size_t>(control)] = handle;
        // Tooltips are added only for controls whose layout has a hint.
        if (!layout.Hint.empty()) tips_->Add(handle, layout.Hint);
    }
}

ErrorDetailsWindow::~ErrorDetailsWindow() {
    // The tooltips go first, while the window they are attached to still exists.
    tips_.reset();
    Destroy();
}

void ErrorDetailsWindow::SetCaption(const std::string& text) {
    win32ui::SetText(Handle(), text);
}

void ErrorDetailsWindow::SetText(TMErrorControl control, const std::string& text) {
    win32ui::SetText(Control(control), text);
}

void ErrorDetailsWindow::SetVisible(TMErrorControl control, bool visible) {
    ::ShowWindow(Control(control), visible ? SW_SHOWNA : SW_HIDE);
}

void ErrorDetailsWindow::SetEnabled(TMErrorControl control, bool enabled) {
    // The keyboard goes on to the next control rather than stay on a disabled one.
    if (!enabled && ::GetFocus() == Control(control))
        ::SetFocus(::GetNextDlgTabItem(Handle(), Control(control), FALSE));
    ::EnableWindow(Control(control), enabled);
}

void ErrorDetailsWindow::SetImage(TMErrorImage image) {
    // Only the icon whose index equals image is shown; a value outside 0 to 3 hides all four.
    for (std::size_t i = 0; i < images_.size(); ++i)
        ::ShowWindow(images_[i], static_cast<std::size_t>(image) == i ? SW_SHOWNA : SW_HIDE);
}

void ErrorDetailsWindow::SetClientHeight(int height) {
    // The height is kept in 96-DPI units so that ChangeDpi can scale it again for a new DPI.
    clientHeight_ = height;
    SetClientSize(Handle(), Scaled(kErrorWindowClientWidth, dpi_), Scaled(height, dpi_));
}

void ErrorDetailsWindow::ChangeDpi(UINT dpi, const RECT* suggested) {
    dpi_ = dpi;
    auto font = std::make_unique<Font>(L"Arial", Scaled(kErrorFontHeight, dpi_), kErrorFontCharset);
    // The children take the new font before the old one is released, so no control is left holding
    // a deleted font.
    SetFontOfChildren(Handle(), font->Handle());
    font_ = std::move(font);
    for (HWND image : images_) Place(image, ToBounds(kErrorImageBounds, dpi_));
    // Each control is placed through layout.Control, so the loop does not depend on the creation
    // order.
    for (int i = 0; i < kErrorControlCount; ++i) {
        const TMErrorControlLayout& layout = ErrorControlLayout(static_cast<C>(i));
        Place(Control(layout.Control), ToBounds(layout.Bounds, dpi_));
    }
    // Only the suggested position is taken; SetClientHeight then fits the size to the new scale.
    if (suggested)
        ::SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetClientHeight(clientHeight_);
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

int ErrorDetailsWindow::Width() const {
    RECT r;
    ::GetWindowRect(Handle(), &r);
    return r.right - r.left;
}

int ErrorDetailsWindow::Height() const {
    RECT r;
    ::GetWindowRect(Handle(), &r);
    return r.bottom - r.top;
}

void ErrorDetailsWindow::SetPosition(int left, int top) {
    ::SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ErrorDetailsWindow::SetFocus(TMErrorControl control) {
    ::SetFocus(Control(control));
}

void ErrorDetailsWindow::ShowModal() {
    // closed_ is reset so a window shown again does not end at once; RunModal returns once Close
    // sets it.
    closed_ = false;
    RunModal(Handle(), owner_, closed_);
}

void ErrorDetailsWindow::Close() {
    closed_ = true;
    // The window goes at once, as a dialog box does; the owner takes the activation back.
    if (owner_) ::EnableWindow(owner_, TRUE);
    ::ShowWindow(Handle(), SW_HIDE);
    // Wakes the modal loop, which may be waiting for a message.
    ::PostMessageW(Handle(), WM_NULL, 0, 0);
}

LRESULT ErrorDetailsWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // Only button clicks are handled; other notifications, such as those from the edits, go to
        // Default.
        if (HIWORD(wParam) != BN_CLICKED) break;
        switch (LOWORD(wParam)) {
        // IDOK is the OK button's id and also what Enter sends.
        case IDOK:
        case IDCANCEL: // Escape
            form_.OkClick();
            return 0;
        default:
            // Clicks with any other id are dropped but still count as handled.
            if (LOWORD(wParam) == ErrorControlId(C::PreviousButton)) form_.PreviousClick();
            if (LOWORD(wParam) == ErrorControlId(C::NextButton)) form_.NextClick();
            if (LOWORD(wParam) == ErrorControlId(C::DetailsButton)) form_.DetailsClick();
            return 0;
        }
    case WM_CTLCOLORSTATIC: {
        // The read-only memos: the message on the window's colour, the description on white.
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        // Only the description memo gets the white background; the message memo falls through to
        // the button-face colour.
        if (reinterpret_cast<HWND>(lParam) == Control(C::Description)) {
            ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
        }
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(face_);
    }
    case WM_DPICHANGED:
        // The new DPI is in the low word of wParam, and lParam points to the rectangle Windows
        // suggests.
        ChangeDpi(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE: // the close box and Alt+F4 press OK
        // WM_CLOSE never reaches Default, so the window is not destroyed; OkClick decides what
        // happens.
        form_.OkClick();
        return 0;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

int Win32ExceptionDialogUi::ScreenWidth() const {
    // These are the sizes of the primary screen.
    return ::GetSystemMetrics(SM_CXSCREEN);
}

int Win32ExceptionDialogUi::ScreenHeight() const {
    return ::GetSystemMetrics(SM_CYSCREEN);
}

std::unique_ptr<TMExceptionDialogView> Win32ExceptionDialogUi::CreateView(TFmMacErrorDetails& form) {
    // The library's owner window is used while it still exists; otherwise the active window is the
    // owner, which may be none.
    HWND owner = static_cast<HWND>(platform::OwnerWindow());
    if (!owner || !::IsWindow(owner)) owner = ::GetActiveWindow();
    return std::make_unique<ErrorDetailsWindow>(form, owner);
}

void InstallWin32ExceptionDialogUi() {
    // The static UI lives until the process ends, and a second call installs the same object
    // again.
    static Win32ExceptionDialogUi ui;
    InstallExceptionDialogUi(&ui);
}

namespace {
// vxlumo.dll carries every object of the library: the host's library errors show this window.
const bool g_installed = (InstallWin32ExceptionDialogUi(), true);
} // namespace

} // namespace win32ui
