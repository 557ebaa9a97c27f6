#include "ui/win32/SubiektWindow.h"

#include "base/Exception.h"
#include "bridge/PanelColours.h"
#include "platform/Cp1250.h"
#include "ui/win32/ErrorDetailsWindow.h"

using bridge::SettingsField;

namespace win32ui {

namespace {

constexpr UINT_PTR kStartTimer = 1;

struct FieldRow {
    SettingsField Field;
    std::string_view Label;
};

const FieldRow kRows[] = {
    {SettingsField::Model, "MODEL..."}, {SettingsField::Name, "Nazwa"},      {SettingsField::IpAddress, "IP"},
    {SettingsField::Port, "Port"},      {SettingsField::Timeout, "TimeOut"}, {SettingsField::Retry, "Retry"},
};

struct ButtonRow {
    int Id;
    std::string_view Caption;
    int Width; // dialog units
    void (bridge::TFrmSubiekt::*Handler)();
};

const ButtonRow kButtons[] = {
    {idButton1, "OK", 40, &bridge::TFrmSubiekt::Button1Click},
    {idButton3, "Test Połączenia"_pl, 68, &bridge::TFrmSubiekt::Button3Click},
    {idButton4, "Zapisz Ustawienia", 74, &bridge::TFrmSubiekt::Button4Click},
    {idButton2, "Anuluj", 40, &bridge::TFrmSubiekt::Button2Click},
};

// The layout, in dialog units of the system's dialog font.
constexpr int kMargin = 4; // around the panels and between the buttons
constexpr int kClientWidth = 4 + 40 + 4 + 68 + 4 + 74 + 4 + 40 + 4;
constexpr int kRowTop = 6, kRowPitch = 16;
constexpr int kLabelLeft = 8, kLabelWidth = 40, kFieldLeft = 52, kFieldHeight = 12;
constexpr int kInnerHeight = kRowTop + 6 * kRowPitch;
constexpr int kButtonHeight = 14;

std::string_view Caption() {
    return "Konfiguracja wagi CAS";
}

} // namespace

SubiektWindow::SubiektWindow(bridge::ProgramRunner& runner, bridge::CasPrtcLibrary& casprtc,
                             bridge::BridgeFolders folders) {
    Create(L"TFrmSubiekt", WS_EX_CONTROLPARENT,
           WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, Caption(),
           {CW_USEDEFAULT, CW_USEDEFAULT, 400, 300}, nullptr);
    // Laid out for the DPI of the monitor the window opens on, and again when it moves to another.
    dpi_ = WindowDpi(Handle());
    font_ = Font::Dialog(dpi_);
    Build();

    // The application's general error handler: what ends an operation is shown in the error
    // details dialog, as every unexpected failure of the program.
    InstallWin32ExceptionDialogUi();
    errorDialog_.SetUsed(true);

    logic_ = std::make_unique<bridge::TFrmSubiekt>(*this, *this, runner, casprtc, std::move(folders));
    SetPanelColour(bridge::PanelColour::ButtonFace);

    // The start-up timer: its one tick comes once the window is shown and the message loop runs.
    ::SetTimer(Handle(), kStartTimer, 1, nullptr);
}

SubiektWindow::~SubiektWindow() {
    if (errorDialog_.GetUsed()) errorDialog_.SetUsed(false);
    Destroy();
}

void SubiektWindow::Build() {
    // The controls first, then their places: the same layout runs again when the DPI changes.
    settingsPanel_ = std::make_unique<Panel>(Handle(), Bounds{}, idSettingsPanel, WS_EX_STATICEDGE);
    innerPanel_ = std::make_unique<Panel>(settingsPanel_->Handle(), Bounds{}, idPanel);
    HFONT font = font_->Handle();
    const bridge::ScaleSettings defaults;
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const FieldRow& row = kRows[i];
        const int id = FieldControlId(row.Field);
        CreateControl(innerPanel_->Handle(), L"STATIC", row.Label, SS_LEFT | SS_NOPREFIX, {},
                      idLabel + static_cast<int>(i), font);
        HWND control = nullptr;
        if (row.Field == SettingsField::Model) {
            // An editable list: the drop-down shows the four entries below the field.
            control = CreateControl(innerPanel_->Handle(), L"COMBOBOX", "",
                                    CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, {}, id, font);
            for (std::string_view entry : bridge::kModelEntries)
                ::SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(entry).c_str()));
        } else {
            control = CreateControl(innerPanel_->Handle(), L"EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, {}, id,
                                    font, WS_EX_CLIENTEDGE);
        }
        fields_[static_cast<std::size_t>(row.Field)] = control;
        SetFieldText(row.Field, defaults[row.Field]);
    }
    for (const ButtonRow& b : kButtons)
        CreateControl(Handle(), L"BUTTON", b.Caption,
                      (b.Id == idButton1 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP, {}, b.Id, font);
    ::SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    Layout();
}

void SubiektWindow::Layout() {
    // Dialog units of the font at the window's DPI: every size and place follows the DPI.
    DialogUnits du(font_->Handle());
    const int innerTop = kMargin + kInnerHeight + kMargin;
    const int barTop = kMargin + innerTop + 2 + kMargin;
    const int clientWidth = du.X(kClientWidth), clientHeight = du.Y(barTop + kButtonHeight + kMargin);
    SetClientSize(Handle(), clientWidth, clientHeight);

    // The framed settings panel fills the window above the bar; the inner panel holds the fields.
    Place(settingsPanel_->Handle(),
          {du.X(kMargin), du.Y(kMargin), clientWidth - 2 * du.X(kMargin), du.Y(innerTop + 2)});
    RECT frame;
    ::GetClientRect(settingsPanel_->Handle(), &frame);
    const int innerWidth = frame.right - 2 * du.X(kMargin);
    Place(innerPanel_->Handle(),
          {du.X(kMargin), du.Y(kMargin), innerWidth, frame.bottom - 2 * du.Y(kMargin)});

    const int fieldWidth = innerWidth - du.X(kFieldLeft + kLabelLeft);
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const int top = kRowTop + static_cast<int>(i) * kRowPitch;
        Place(::GetDlgItem(innerPanel_->Handle(), idLabel + static_cast<int>(i)),
              {du.X(kLabelLeft), du.Y(top + 2), du.X(kLabelWidth), du.Y(8)});
        // The list's height includes its drop-down part.
        const bool list = kRows[i].Field == SettingsField::Model;
        Place(fields_[static_cast<std::size_t>(kRows[i].Field)],
              {du.X(kFieldLeft), du.Y(top), fieldWidth, du.Y(kFieldHeight + (list ? 48 : 0))});
    }
    int left = kMargin;
    for (const ButtonRow& b : kButtons) {
        Place(::GetDlgItem(Handle(), b.Id), du.ToPixels({left, barTop, b.Width, kButtonHeight}));
        left += b.Width + kMargin;
    }
}

void SubiektWindow::ChangeDpi(UINT dpi, const RECT* suggested) {
    dpi_ = dpi;
    std::unique_ptr<Font> font = Font::Dialog(dpi);
    SetFontOfChildren(Handle(), font->Handle());
    SetFontOfChildren(innerPanel_->Handle(), font->Handle());
    font_ = std::move(font); // the old font goes once no control uses it
    // Where Windows suggests; the size then follows the layout in the new font.
    if (suggested)
        ::SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

HWND SubiektWindow::Control(int id) const {
    if (id == idSettingsPanel) return settingsPanel_->Handle();
    if (id == idPanel) return innerPanel_->Handle();
    if (id >= idModel && id < idModel + bridge::kSettingsFieldCount)
        return fields_[std::size_t(id - idModel)];
    if (id >= idLabel && id < idLabel + bridge::kSettingsFieldCount)
        return ::GetDlgItem(innerPanel_->Handle(), id);
    return ::GetDlgItem(Handle(), id);
}

LRESULT SubiektWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam != kStartTimer) break;
        ::KillTimer(Handle(), kStartTimer);
        logic_->TimerTick();
        startupDone_ = true;
        if (closeAfterTimer_ && IsOpen()) Close();
        return 0;
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_DPICHANGED:
        ChangeDpi(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case DM_GETDEFID: {
        // Asked by the message loop's dialog handling on Enter: the button that has the focus,
        // else OK, as in a dialog.
        int id = idButton1;
        for (const ButtonRow& b : kButtons)
            if (::GetFocus() == ::GetDlgItem(Handle(), b.Id)) id = b.Id;
        return MAKELRESULT(id, DC_HASDEFID);
    }
    case WM_SETCURSOR:
        if (waiting_ > 0) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_CLOSE:
        if (logic_->FormCloseQuery()) Destroy();
        return 0;
    case WM_DESTROY:
        ::KillTimer(Handle(), kStartTimer);
        if (quitOnClose_) ::PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

void SubiektWindow::Command(int id, int code) {
    if (id >= idModel && id < idModel + bridge::kSettingsFieldCount) {
        if (id == idModel) {
            if (code == CBN_SELCHANGE) {
                // Picking an entry selects it; typing leaves no entry picked.
                LRESULT index = ::SendMessageW(fields_[0], CB_GETCURSEL, 0, 0);
                picked_ = index == CB_ERR ? -1 : static_cast<int>(index);
                logic_->ComboBox1Change();
            } else if (code == CBN_EDITCHANGE && !settingText_) {
                picked_ = -1;
                logic_->ComboBox1Change();
            }
        } else if (code == EN_CHANGE && !settingText_) {
            logic_->ComboBox1Change();
        }
        return;
    }
    if (code != BN_CLICKED) return;
    // Esc, through the message loop's dialog handling, is Anuluj.
    if (id == IDCANCEL) id = idButton2;
    for (const ButtonRow& b : kButtons)
        if (b.Id == id) (logic_.get()->*b.Handler)();
}

std::string SubiektWindow::FieldText(SettingsField field) const {
    return Text(fields_[static_cast<std::size_t>(field)]);
}

void SubiektWindow::SetFieldText(SettingsField field, const std::string& text) {
    settingText_ = true;
    SetText(fields_[static_cast<std::size_t>(field)], text);
    settingText_ = false;
}

void SubiektWindow::ShowSettingsPanel() {
    ::ShowWindow(settingsPanel_->Handle(), SW_SHOW);
}

namespace {
bridge::Rgb ToRgb(COLORREF c) {
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}
} // namespace

void SubiektWindow::SetPanelColour(bridge::PanelColour colour) {
    const bridge::Rgb blue = bridge::kBluePanel;
    const COLORREF background = colour == bridge::PanelColour::Blue ? RGB(blue.Red, blue.Green, blue.Blue)
                                                                    : ::GetSysColor(COLOR_BTNFACE);
    // The labels take the panel's text colour: on blue the system's own would not read.
    const bridge::Rgb text =
        bridge::ReadableTextColour(ToRgb(background), ToRgb(::GetSysColor(COLOR_WINDOWTEXT)));
    innerPanel_->SetColour(background);
    innerPanel_->SetTextColour(RGB(text.Red, text.Green, text.Blue));
}

int SubiektWindow::Box(const std::string& text, UINT flags) {
    return ::MessageBoxW(IsOpen() ? Handle() : nullptr, Wide(text).c_str(), Wide(Caption()).c_str(), flags);
}

bool SubiektWindow::AskYesNo(const std::string& question) {
    return Box(question, MB_YESNO | MB_ICONWARNING) == IDYES;
}

void SubiektWindow::ShowError(const std::string& message) {
    Box(message, MB_OK | MB_ICONERROR);
}

void SubiektWindow::ShowMessage(const std::string& message) {
    Box(message, MB_OK);
}

void SubiektWindow::ShowException(const std::exception& error) {
    EMException::ShowExceptionNow(&error);
}

void SubiektWindow::BeginWait() {
    if (waiting_++ == 0) cursorBeforeWait_ = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
}

void SubiektWindow::EndWait() {
    if (waiting_ > 0 && --waiting_ == 0) ::SetCursor(cursorBeforeWait_);
}

void SubiektWindow::KeepAlive() {
    // Paints, timers and sent messages, but no input: the user cannot act meanwhile.
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0,
                          PM_REMOVE | PM_QS_PAINT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE)) {
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void SubiektWindow::Close() {
    if (IsOpen()) ::SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

} // namespace win32ui
