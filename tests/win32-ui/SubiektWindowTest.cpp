// pondero's Win32 window under wine: controls are filled and pressed through window messages, and
// what the user sees (texts, panel colour, enabled states, the message boxes) is read back.
#include "ui/win32/SubiektWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "../bridge/Fakes.h"
#include "MessageBoxes.h"
#include "Screenshot.h"
#include "bridge/PanelColours.h"
#include "platform/Cp1250.h"
#include "support/TempDir.h"
#include "ui/win32/ErrorDetailsWindow.h"

using bridge::SettingsField;
using win32test::BoxSeen;

namespace {

// Whether the hourglass showed while the connection library worked.
bool g_hourglassWhileConnecting = false;
decltype(bridge::CasPrtcFunctions::Connect) g_fakeConnect = nullptr;

int ConnectWatchingTheCursor(const char* address, int flag) {
    g_hourglassWhileConnecting = ::GetCursor() == ::LoadCursorW(nullptr, IDC_WAIT);
    return g_fakeConnect(address, flag);
}

bool PolishUi() {
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_POLISH;
}

class SubiektWindowWin32Test : public testing::Test {
protected:
    static void SetUpTestSuite() { win32test::UseOwnDesktop(); }

    testing_support::TempDir current, program;
    fakes::FakeRunner runner;
    bridge::CasPrtcFunctions functions = [] {
        bridge::CasPrtcFunctions f = fakes::CasFunctions();
        g_fakeConnect = f.Connect;
        f.Connect = ConnectWatchingTheCursor;
        return f;
    }();
    bridge::CasPrtcLibrary library{functions};
    std::unique_ptr<win32ui::SubiektWindow> window;

    void Open() {
        window = std::make_unique<win32ui::SubiektWindow>(
            runner, library, bridge::BridgeFolders{current.Cp1250(), program.Cp1250()});
        window->Logic().ConnectionSleep = [](std::uint32_t) {};
        ::ShowWindow(window->Handle(), SW_SHOWNORMAL);
        ::UpdateWindow(window->Handle());
        ASSERT_TRUE(win32test::PumpUntil([&] { return window->StartupDone(); }, 15000));
        win32test::Pump(50);
    }
    HWND Control(int id) const { return window->Control(id); }
    HWND Field(SettingsField f) const { return Control(win32ui::FieldControlId(f)); }
    std::string TextOf(int id) const { return win32ui::Text(Control(id)); }
    // What typing does: the control's text changes and it tells its parent.
    void Type(HWND control, std::string_view cp1250Text) {
        ::SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32ui::Wide(cp1250Text).c_str()));
    }
    void Click(int id) { ::SendMessageW(Control(id), BM_CLICK, 0, 0); }
    COLORREF PanelPixel() {
        ::UpdateWindow(window->Handle());
        win32test::Pump(30);
        return win32test::PixelAt(Control(win32ui::idPanel), 2, 2);
    }
    // The contrast of each label's text to the panel, as on the screen: in the picture of each
    // label, the pixel that stands out most from the panel's colour.
    std::vector<double> LabelContrasts() {
        ::UpdateWindow(window->Handle());
        win32test::Pump(30);
        const COLORREF panel = PanelPixel();
        const bridge::Rgb background{GetRValue(panel), GetGValue(panel), GetBValue(panel)};
        std::vector<double> contrasts;
        for (int i = 0; i < bridge::kSettingsFieldCount; ++i) {
            const win32test::Picture label = win32test::Capture(Control(win32ui::idLabel + i));
            double most = 1;
            for (COLORREF c : label.Pixels)
                most = std::max(
                    most, bridge::ContrastRatio({GetRValue(c), GetGValue(c), GetBValue(c)}, background));
            contrasts.push_back(most);
        }
        return contrasts;
    }
    // Every caption and field text fits its control, no two controls overlap and all lie in the
    // window; on the picture no label's text reaches its right edge.
    void ExpectEveryTextFitsAndNothingOverlaps() {
        ::UpdateWindow(window->Handle());
        win32test::Pump(30);
        std::vector<HWND> controls;
        for (int i = 0; i < bridge::kSettingsFieldCount; ++i) {
            controls.push_back(Control(win32ui::idLabel + i));
            controls.push_back(Control(win32ui::idModel + i));
        }
        for (int id : {win32ui::idButton1, win32ui::idButton3, win32ui::idButton4, win32ui::idButton2})
            controls.push_back(Control(id));
        RECT client;
        ::GetClientRect(window->Handle(), &client);
        ::MapWindowPoints(window->Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
        for (HWND control : controls) {
            const std::string text = win32ui::Text(control);
            SCOPED_TRACE(text);
            RECT r, inner, overlap;
            ::GetWindowRect(control, &r);
            ::GetClientRect(control, &inner);
            EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                        r.bottom <= client.bottom);
            for (HWND other : controls) {
                RECT o;
                ::GetWindowRect(other, &o);
                if (other != control) {
                    EXPECT_FALSE(::IntersectRect(&overlap, &r, &o)) << win32ui::Text(other);
                }
            }
            // The text in the control's own font against the room the control gives it.
            HDC dc = ::GetDC(control);
            HGDIOBJ old =
                ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
            const std::wstring wide = win32ui::Wide(text);
            SIZE extent{};
            ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
            ::SelectObject(dc, old);
            ::ReleaseDC(control, dc);
            wchar_t className[32] = {};
            ::GetClassNameW(control, className, 32);
            const int margin = std::wstring_view(className) == L"Static" ? 0 : 6; // a frame and a little air
            EXPECT_LE(extent.cx + margin, inner.right) << extent.cx << " in " << inner.right;
            EXPECT_LE(extent.cy, inner.bottom) << extent.cy << " in " << inner.bottom;
        }
        for (int i = 0; i < bridge::kSettingsFieldCount; ++i) {
            const win32test::Picture label = win32test::Capture(Control(win32ui::idLabel + i));
            const COLORREF background = label.At(label.Width - 1, 0);
            for (int y = 0; y < label.Height; ++y)
                EXPECT_EQ(label.At(label.Width - 1, y), background) << i << ", " << y;
        }
    }
    // Every control's place in the window's client area and its font's height.
    struct Placed {
        RECT Box;
        LONG FontHeight;
    };
    std::vector<Placed> Places() const {
        std::vector<Placed> places;
        std::vector<int> ids = {win32ui::idSettingsPanel, win32ui::idPanel,   win32ui::idButton1,
                                win32ui::idButton3,       win32ui::idButton4, win32ui::idButton2};
        for (int i = 0; i < bridge::kSettingsFieldCount; ++i) {
            ids.push_back(win32ui::idLabel + i);
            ids.push_back(win32ui::idModel + i);
        }
        for (int id : ids) {
            Placed p{};
            ::GetWindowRect(Control(id), &p.Box);
            ::MapWindowPoints(nullptr, window->Handle(), reinterpret_cast<POINT*>(&p.Box), 2);
            LOGFONTW font{};
            if (HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(::SendMessageW(Control(id), WM_GETFONT, 0, 0)))
                ::GetObjectW(handle, sizeof font, &font);
            p.FontHeight = font.lfHeight;
            places.push_back(p);
        }
        return places;
    }
    std::filesystem::path ScreenshotPath(const char* name) const {
        const char* folder = std::getenv("VX_SCREENSHOT_DIR");
        return (folder && *folder ? std::filesystem::path(folder) : current.Path()) / name;
    }
};

TEST_F(SubiektWindowWin32Test, ShowsTheSettingsWithTheirLabelsDefaultsAndButtons) {
    Open();
    EXPECT_EQ(win32ui::Text(window->Handle()), "Konfiguracja wagi CAS");
    struct Row {
        SettingsField Field;
        const char* Label;
        const char* Text;
    };
    const Row rows[] = {
        {SettingsField::Model, "MODEL...", "CL5000"},    {SettingsField::Name, "Nazwa", "Waga []"},
        {SettingsField::IpAddress, "IP", "10.10.1.233"}, {SettingsField::Port, "Port", "20304"},
        {SettingsField::Timeout, "TimeOut", "5000"},     {SettingsField::Retry, "Retry", "3"}};
    LONG lastTop = -1;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        HWND field = Field(r.Field);
        RECT box, labelBox;
        ::GetWindowRect(field, &box);
        ::GetWindowRect(Control(win32ui::idLabel + int(i)), &labelBox);
        EXPECT_GT(box.top, lastTop) << r.Label; // top to bottom
        lastTop = box.top;
        EXPECT_EQ(win32ui::Text(field), r.Text);
        EXPECT_EQ(TextOf(win32ui::idLabel + int(i)), r.Label);
        EXPECT_LT(labelBox.right, box.left) << r.Label; // the label stands left of its field
        EXPECT_TRUE(labelBox.top >= box.top - 2 && labelBox.bottom <= box.bottom + 2) << r.Label;
        EXPECT_TRUE(::IsWindowEnabled(field));
    }
    HWND model = Field(SettingsField::Model);
    ASSERT_EQ(::SendMessageW(model, CB_GETCOUNT, 0, 0), 4);
    const char* entries[] = {"CL5000", "LP 1.6", "POSSCALE", "CL5000JR"};
    for (int i = 0; i < 4; ++i) {
        wchar_t entry[32] = {};
        ::SendMessageW(model, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(entry));
        EXPECT_EQ(win32ui::Narrow(entry), entries[i]);
    }
    EXPECT_EQ(::GetWindowLongW(model, GWL_STYLE) & 3, CBS_DROPDOWN); // editable

    struct Button {
        int Id;
        std::string_view Caption;
    };
    const Button buttons[] = {{win32ui::idButton1, "OK"},
                              {win32ui::idButton3, "Test Połączenia"_pl},
                              {win32ui::idButton4, "Zapisz Ustawienia"},
                              {win32ui::idButton2, "Anuluj"}};
    RECT panel;
    ::GetWindowRect(Control(win32ui::idSettingsPanel), &panel);
    LONG lastLeft = -1;
    for (const Button& b : buttons) {
        RECT r;
        ::GetWindowRect(Control(b.Id), &r);
        EXPECT_EQ(TextOf(b.Id), b.Caption);
        EXPECT_GT(r.left, lastLeft);    // left to right
        EXPECT_GE(r.top, panel.bottom); // in the bar below the panel
        EXPECT_TRUE(::IsWindowEnabled(Control(b.Id)));
        lastLeft = r.right;
    }

    // Every control speaks the system's dialog font.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    for (int id : {win32ui::idButton3, win32ui::idModel, win32ui::idLabel}) {
        LOGFONTW font{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(Control(id), WM_GETFONT, 0, 0)), sizeof font,
                     &font);
        EXPECT_STREQ(font.lfFaceName, metrics.lfMessageFont.lfFaceName) << id;
    }

    // The screenshot the README shows.
    EXPECT_TRUE(
        win32test::SavePng(win32test::Capture(window->Handle()), ScreenshotPath("pondero-win32.png")));
}

// At the system's DPI (the window tests also run at 120 and 144 DPI, wine's LogPixels): every
// caption and field text fits its control, no two controls overlap and all lie in the window;
// on the picture no label's text reaches its right edge.
TEST_F(SubiektWindowWin32Test, EveryTextFitsAndNothingOverlaps) {
    Open();
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    if (const char* expected = std::getenv("VX_EXPECT_DPI")) {
        EXPECT_EQ(dpi, std::atoi(expected));
    }

    ExpectEveryTextFitsAndNothingOverlaps();
    if (std::getenv("VX_SCREENSHOT_DIR")) {
        EXPECT_TRUE(
            win32test::SavePng(win32test::Capture(window->Handle()),
                               ScreenshotPath(("pondero-win32-" + std::to_string(dpi) + "dpi.png").c_str())));
    }
}

// Moved to a monitor of one and a half times the DPI, as Windows tells it (WM_DPICHANGED with the
// new DPI and the rectangle it suggests): the window goes there, its font and every control grow
// and move with the DPI and every text still fits; back at the first DPI everything is where it
// was. (One and a half: at twice 144 DPI the window would not fit the test's screen.)
TEST_F(SubiektWindowWin32Test, AChangeOfDpiLaysTheWindowOutAgain) {
    Open();
    const UINT dpi = window->Dpi();
    EXPECT_EQ(dpi, win32ui::WindowDpi(window->Handle()));
    const UINT larger = dpi * 3 / 2;
    const std::vector<Placed> before = Places();
    RECT outer, client;
    ::GetWindowRect(window->Handle(), &outer);
    ::GetClientRect(window->Handle(), &client);

    RECT suggested{20, 10, 20 + (outer.right - outer.left) * 3 / 2, 10 + (outer.bottom - outer.top) * 3 / 2};
    ::SendMessageW(window->Handle(), WM_DPICHANGED, MAKEWPARAM(larger, larger),
                   reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(window->Dpi(), larger);
    RECT moved, grown;
    ::GetWindowRect(window->Handle(), &moved);
    ::GetClientRect(window->Handle(), &grown);
    EXPECT_EQ(moved.left, suggested.left);
    EXPECT_EQ(moved.top, suggested.top);
    // One and a half times as large, give or take: the layout follows the font, whose lines at
    // a larger size are not exactly as much taller (the font's own hinting).
    auto grew = [](LONG was, LONG is) {
        return is >= was * 3 / 2 * 4 / 5 - 4 && is <= was * 3 / 2 * 5 / 4 + 4 && (was == 0 || is > was);
    };
    EXPECT_PRED2(grew, client.right, grown.right);
    EXPECT_PRED2(grew, client.bottom, grown.bottom);
    const std::vector<Placed> after = Places();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        const RECT& b = before[i].Box;
        const RECT& a = after[i].Box;
        if (before[i].FontHeight != 0) {
            EXPECT_EQ(after[i].FontHeight,
                      ::MulDiv(before[i].FontHeight, static_cast<int>(larger), static_cast<int>(dpi)));
        }
        EXPECT_PRED2(grew, b.left, a.left);
        EXPECT_PRED2(grew, b.top, a.top);
        EXPECT_PRED2(grew, b.right - b.left, a.right - a.left);
        EXPECT_PRED2(grew, b.bottom - b.top, a.bottom - a.top);
    }
    ExpectEveryTextFitsAndNothingOverlaps();

    ::SendMessageW(window->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&outer));
    EXPECT_EQ(window->Dpi(), dpi);
    const std::vector<Placed> back = Places();
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_TRUE(::EqualRect(&back[i].Box, &before[i].Box)) << i;
        EXPECT_EQ(back[i].FontHeight, before[i].FontHeight) << i;
    }
    RECT restored;
    ::GetWindowRect(window->Handle(), &restored);
    EXPECT_TRUE(::EqualRect(&restored, &outer));
}

TEST_F(SubiektWindowWin32Test, TypingAndPickingAreChangesAndPickingSelects) {
    Open();
    EXPECT_TRUE(window->Logic().SettingsUnchanged());
    Type(Field(SettingsField::Port), "203041");
    EXPECT_FALSE(window->Logic().SettingsUnchanged());
    EXPECT_EQ(window->FieldText(SettingsField::Port), "203041");

    HWND model = Field(SettingsField::Model);
    EXPECT_EQ(window->Logic().SelectedModelEntry(), 0); // by its text, nothing picked yet
    // Picking from the list: the list selects the entry and tells its parent.
    ::SendMessageW(model, CB_SETCURSEL, 2, 0);
    ::SendMessageW(::GetParent(model), WM_COMMAND, MAKEWPARAM(win32ui::idModel, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(model));
    EXPECT_EQ(window->PickedModelEntry(), 2);
    EXPECT_EQ(window->FieldText(SettingsField::Model), "POSSCALE");
    // Typing into the list's own edit field takes the pick back.
    HWND edit = ::GetWindow(model, GW_CHILD);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, WM_CHAR, 'X', 1);
    EXPECT_EQ(window->PickedModelEntry(), -1);
    EXPECT_EQ(window->FieldText(SettingsField::Model), "X");
}

TEST_F(SubiektWindowWin32Test, TestButtonTurnsThePanelBlueUntilTheNextChange) {
    Open();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(PanelPixel(), face);
    BoxSeen said;
    win32test::AnswerNextBox(IDOK, &said);
    g_hourglassWhileConnecting = false;
    Click(win32ui::idButton3);
    EXPECT_EQ(said.Text, "jest połączenie z waga"_pl);
    EXPECT_EQ(said.Caption, "Konfiguracja wagi CAS");
    EXPECT_EQ(window->PanelColour(), RGB(0, 0, 255));
    EXPECT_EQ(PanelPixel(), RGB(0, 0, 255));
    for (double contrast : LabelContrasts())
        EXPECT_GE(contrast, bridge::kReadableContrast); // text reads on blue
    EXPECT_TRUE(window->Logic().ConnectionTested());
    EXPECT_TRUE(g_hourglassWhileConnecting);
    EXPECT_NE(::GetCursor(), ::LoadCursorW(nullptr, IDC_WAIT)); // the hourglass is gone again
    EXPECT_TRUE(
        win32test::SavePng(win32test::Capture(window->Handle()), ScreenshotPath("pondero-win32-tested.png")));

    Type(Field(SettingsField::Name), "x");
    EXPECT_EQ(PanelPixel(), face);
    for (double contrast : LabelContrasts()) EXPECT_GE(contrast, bridge::kReadableContrast);
    EXPECT_TRUE(window->Logic().ConnectionTested()); // never cleared
}

TEST_F(SubiektWindowWin32Test, RefusedTestsShowTheirErrorMessages) {
    struct Case {
        SettingsField Field;
        const char* Text;
        std::string_view Message;
    };
    const Case cases[] = {
        {SettingsField::Port, "abc", "Nieprawidłowy numer portu IP"_pl},
        {SettingsField::Retry, "", "Nieprawidłowa wartość parametru"_pl},
        {SettingsField::Model, "POSSCALE", "Ten Model wagi nie jest obsługiwany!!!"_pl},
    };
    for (const Case& c : cases) {
        Open();
        Type(Field(c.Field), c.Text);
        BoxSeen said;
        win32test::AnswerNextBox(IDOK, &said);
        Click(win32ui::idButton3);
        EXPECT_EQ(said.Text, c.Message);
        EXPECT_EQ(said.Buttons.size(), 1u) << c.Message;
        EXPECT_FALSE(window->Logic().ConnectionTested());
        EXPECT_EQ(PanelPixel(), ::GetSysColor(COLOR_BTNFACE));
        window.reset();
    }
}

// The keyboard as pondero's message loop handles it: Tab goes down the fields, then along the
// buttons left to right and round again; Enter on a field is OK, on a button that button; Esc is
// Anuluj.
TEST_F(SubiektWindowWin32Test, KeyboardTabEnterAndEscapeWorkAsInADialog) {
    Open();
    const int order[] = {win32ui::FieldControlId(SettingsField::Model),
                         win32ui::FieldControlId(SettingsField::Name),
                         win32ui::FieldControlId(SettingsField::IpAddress),
                         win32ui::FieldControlId(SettingsField::Port),
                         win32ui::FieldControlId(SettingsField::Timeout),
                         win32ui::FieldControlId(SettingsField::Retry),
                         win32ui::idButton1,
                         win32ui::idButton3,
                         win32ui::idButton4,
                         win32ui::idButton2,
                         win32ui::FieldControlId(SettingsField::Model)};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        HWND next = ::GetNextDlgTabItem(window->Handle(), Control(order[i]), FALSE);
        EXPECT_EQ(next, Control(order[i + 1])) << "after " << order[i];
    }
    auto press = [&](HWND focus, WPARAM key) {
        ::SetFocus(focus);
        MSG message{::GetFocus(), WM_KEYDOWN, key, 1, 0, {}};
        return ::IsDialogMessageW(window->Handle(), &message);
    };
    EXPECT_EQ(::GetWindowLongW(Control(win32ui::idButton1), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);

    // Enter on the test button runs the test.
    BoxSeen said;
    win32test::AnswerNextBox(IDOK, &said);
    EXPECT_TRUE(press(Control(win32ui::idButton3), VK_RETURN));
    EXPECT_EQ(said.Text, "jest połączenie z waga"_pl);
    EXPECT_TRUE(window->IsOpen());

    // Enter in a field is OK: tested already, the change is saved without a question.
    Type(Field(SettingsField::Name), "x");
    EXPECT_TRUE(press(Field(SettingsField::Name), VK_RETURN));
    EXPECT_FALSE(window->IsOpen());
    EXPECT_NE(current.Read("PROG_KOM.CFG").find("WAGA=\"x\""), std::string::npos);
    EXPECT_NE(current.Read("Raport.xml").find("<Typ>OK</Typ>"), std::string::npos);

    // Esc is Anuluj.
    window.reset();
    Open();
    EXPECT_TRUE(press(Field(SettingsField::Port), VK_ESCAPE));
    EXPECT_FALSE(window->IsOpen());
    EXPECT_NE(current.Read("Raport.xml").find("Przerwano dzialanie programu"), std::string::npos);
}

TEST_F(SubiektWindowWin32Test, OkAnsweredNoClosesWithoutReport) {
    Open();
    BoxSeen asked;
    win32test::AnswerNextBox(IDNO, &asked);
    Click(win32ui::idButton1);
    EXPECT_EQ(asked.Text, "Nie sprawdzono połączenia. Czy chcesz zapisać te parametry?"_pl);
    ASSERT_EQ(asked.Buttons.size(), 2u);
    // Wine started in the Polish locale plays a Polish Windows, which answers in Polish.
    const char* lang = std::getenv("LANG");
    if (lang && std::string_view(lang).starts_with("pl_PL")) {
        EXPECT_TRUE(PolishUi());
    }
    if (PolishUi()) {
        EXPECT_EQ(asked.Buttons[0], "&Tak");
        EXPECT_EQ(asked.Buttons[1], "&Nie");
    }
    EXPECT_FALSE(window->IsOpen());
    EXPECT_FALSE(std::filesystem::exists(current.Path() / "Raport.xml"));
    EXPECT_FALSE(std::filesystem::exists(current.Path() / "PROG_KOM.CFG"));
}

TEST_F(SubiektWindowWin32Test, OkAnsweredYesSavesAChangeAndReports) {
    Open();
    Type(Field(SettingsField::IpAddress), "127.0.0.1");
    win32test::AnswerNextBox(IDYES, nullptr);
    Click(win32ui::idButton1);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_NE(current.Read("PROG_KOM.CFG").find("IP=\"127.0.0.1\""), std::string::npos);
    EXPECT_NE(current.Read("Raport.xml").find("<Typ>OK</Typ>"), std::string::npos);
}

TEST_F(SubiektWindowWin32Test, SaveKeepsTheWindowAndCancelReports) {
    Open();
    Type(Field(SettingsField::Name), "Waga żółta"_pl);
    Click(win32ui::idButton4);
    EXPECT_NE(current.Read("PROG_KOM.CFG").find(std::string("WAGA=\"Waga żółta\""_pl)), std::string::npos);
    EXPECT_TRUE(window->IsOpen());
    Click(win32ui::idButton2);
    EXPECT_NE(current.Read("Raport.xml").find("Przerwano dzialanie programu"), std::string::npos);
    EXPECT_FALSE(window->IsOpen());
}

TEST_F(SubiektWindowWin32Test, CloseBoxWritesNoReport) {
    Open();
    ::SendMessageW(window->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_FALSE(std::filesystem::exists(current.Path() / "Raport.xml"));
}

TEST_F(SubiektWindowWin32Test, FailuresAreShownByTheGeneralErrorHandler) {
    Open();
    // The current folder vanishes: saving the settings fails.
    std::filesystem::remove_all(current.Path());
    std::string said;
    HWND owner = nullptr;
    win32test::OnNextWindow(win32ui::kErrorWindowClass, [&](HWND dialog) {
        said = win32ui::Text(::GetDlgItem(dialog, win32ui::ErrorControlId(TMErrorControl::Message)));
        owner = ::GetWindow(dialog, GW_OWNER);
        ::SendMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    Click(win32ui::idButton4);
    // The error details dialog shows it, owned by the window.
    EXPECT_NE(said.find("PROG_KOM.CFG"), std::string::npos) << said;
    EXPECT_EQ(owner, window->Handle());
    EXPECT_TRUE(window->IsOpen());
    EXPECT_TRUE(::IsWindowEnabled(window->Handle()));
    std::filesystem::create_directory(current.Path());
}

TEST_F(SubiektWindowWin32Test, ConfigurationRequestFillsTheFieldsAndWaits) {
    current.Write(
        "Prog_kom.cfg",
        "<CAS-POLSKA WAGA=\"w\" MODEL=\"lp 1.6\" IP=\"1.2.3.4\" PORT=\"1\" TIMEOUT=\"2\" RETRY=\"3\"/>");
    current.Write("ster_uni.xml", "<DANE OPERACJA=\"Konfiguracja\"/>");
    Open();
    EXPECT_EQ(win32ui::Text(Field(SettingsField::Model)), "LP 1.6");
    EXPECT_EQ(win32ui::Text(Field(SettingsField::IpAddress)), "1.2.3.4");
    EXPECT_EQ(win32ui::Text(Field(SettingsField::Name)), "W");
    EXPECT_TRUE(window->IsOpen());
    EXPECT_TRUE(::IsWindowVisible(Control(win32ui::idSettingsPanel)));
    EXPECT_FALSE(std::filesystem::exists(current.Path() / "Raport.xml"));
}

TEST_F(SubiektWindowWin32Test, SendRequestClosesTheWindow) {
    current.Write("Prog_kom.cfg", "<CAS-POLSKA IP=\"1.2.3.4\"/>");
    current.Write("ster_uni.xml", std::string("<DANE OPERACJA=\"PRZESYłANIETOWARóW\"></DANE>"_pl));
    Open();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(runner.Calls.size(), 1u);
    EXPECT_NE(current.Read("Raport.xml").find("<Typ>OK</Typ>"), std::string::npos);
}

} // namespace
