// The error details window of the library under wine: a chain of three is stepped through with
// the buttons' window messages, and the texts, visibility, enabled states and client height are
// read back.
#include "ui/win32/ErrorDetailsWindow.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "MessageBoxes.h"
#include "Screenshot.h"
#include "base/ExceptionHandler.h"
#include "base/Mfierror.h"
#include "base/TMExceptionDialog.h"
#include "platform/Cp1250.h"
#include "platform/OwnerWindow.h"

namespace {

using C = TMErrorControl;

class ErrorDetailsWin32Test : public testing::Test {
protected:
    // Runs once for the whole suite, before any window is made, so every window of these tests
    // lands on the same desktop.
    static void SetUpTestSuite() { win32test::UseOwnDesktop(); }
    void SetUp() override {
        // Language is a static shared by all exceptions; saving it here lets TearDown put it back
        // after a test such as EnglishCaptionsWithLanguageOne changes it. With 0, the captions
        // these tests expect are Polish.
        savedLanguage_ = EMException::Language;
        EMException::Language = 0;
        // Done in every SetUp because TearDown calls RemoveApplicationExceptionHandler after each
        // test.
        win32ui::InstallWin32ExceptionDialogUi();
    }
    void TearDown() override {
        // Clears the host window that OwnedByTheHostWindowAndCentredOnTheScreen registers, since
        // that window is destroyed at the end of that test.
        platform::SetOwnerWindow(nullptr);
        RemoveApplicationExceptionHandler();
        EMException::Language = savedLanguage_;
    }

    // Shows e and runs check on the open window; the check must close it.
    void ShowAndCheck(TMExceptionDialog& dialog, const std::exception& e,
                      const std::function<void(HWND)>& check) {
        // Stays false if no window of the error class appears while ShowException runs; the EXPECT
        // after the call reports that.
        bool ran = false;
        // Armed before ShowException because the check has to run while that call is still showing
        // the window, and the call returns only after the check has closed it.
        win32test::OnNextWindow(win32ui::kErrorWindowClass, [&](HWND window) {
            ran = true;
            check(window);
            // A check that leaves the window open would keep ShowException waiting, so the failure
            // is recorded and WM_CLOSE is sent to let the test end anyway.
            if (::IsWindowVisible(window)) {
                ADD_FAILURE() << "the window is still open";
                ::SendMessageW(window, WM_CLOSE, 0, 0);
            }
        });
        dialog.ShowException(&e);
        EXPECT_TRUE(ran);
    }

    // A chain of three: a port error caused by a failed system call, caused by a folder error.
    static std::unique_ptr<EMException> ChainOfThree() {
        // Built from the innermost error outwards: the folder error (601) becomes the middle
        // error's Inner, and the middle error is passed as the cause of the port error. Stepping
        // with Previous therefore goes COM/403, then L/5, then FDLG/601, as the steps table
        // expects.
        EMFolderDlgError inner(601);
        EMWin32LastError middle(5, "CreateFile");
        middle.Inner = EMException::ToEMException(&inner);
        return std::make_unique<EMPortError>(403, "COM1", &middle);
    }

private:
    std::int32_t savedLanguage_ = 0;
};

// GetDlgItem gives null when no child carries the ID that ErrorControlId maps the control to,
// which the layout test asserts against.
HWND Item(HWND window, C control) {
    return ::GetDlgItem(window, win32ui::ErrorControlId(control));
}

std::string TextOf(HWND window, C control) {
    return win32ui::Text(Item(window, control));
}

// BM_CLICK makes the button send its WM_COMMAND as a user's click would. SendMessage finishes that
// handling before Press returns, so the window's new state can be read right after.
void Press(HWND window, C control) {
    ::SendMessageW(Item(window, control), BM_CLICK, 0, 0);
}

int ClientHeight(HWND window) {
    RECT r;
    ::GetClientRect(window, &r);
    // Client rectangles start at 0,0, so bottom is the client height in pixels.
    return r.bottom;
}

// The image that shows, by name.
std::string VisibleImage(HWND window) {
    // The names follow the TMErrorImage values 0 to 3 in order, and each visible image appends its
    // name. Two shown at once would give a joined string such as "StopExclamation", and none gives
    // an empty string.
    const char* names[] = {"Stop", "Exclamation", "Information", "Question"};
    std::string shown;
    for (int i = 0; i < 4; ++i)
        if (::IsWindowVisible(::GetDlgItem(window, win32ui::ErrorImageId(static_cast<TMErrorImage>(i)))))
            shown += names[i];
    return shown;
}

// A control's hint, as the window's tooltips give it.
std::string HintOf(HWND window, HWND control) {
    // Tooltip windows are top-level, so they are searched among the desktop's children by class
    // and by being owned by the window; if several match, the last one found wins.
    HWND tips = nullptr;
    for (HWND w = ::GetWindow(::GetDesktopWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        wchar_t name[64] = {};
        ::GetClassNameW(w, name, 64);
        if (std::wstring(name) == TOOLTIPS_CLASSW && ::GetWindow(w, GW_OWNER) == window) tips = w;
    }
    if (!tips) return "(no tooltips)";
    wchar_t text[256] = {};
    // The lookup key is the owner window plus the control's handle as uId, so a hint is found only
    // if the tool was added under that same pair. The text is copied into the 256-character
    // buffer.
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = window;
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = text;
    ::SendMessageW(tips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&info));
    return win32ui::Narrow(text);
}

// Expected pixels are the 96-DPI values passed through Scaled at the window's own DPI, so the test
// holds at any DPI. VX_EXPECT_DPI additionally pins the DPI itself.
TEST_F(ErrorDetailsWin32Test, IsBuiltWithTheFixedLayout) {
    TMExceptionDialog dialog;
    ShowAndCheck(dialog, *ChainOfThree(), [&](HWND w) {
        // The fixed pixels of 96 DPI, scaled at another (the tests run at 120 and 144 DPI too).
        const UINT dpi = win32ui::WindowDpi(w);
        if (const char* expected = std::getenv("VX_EXPECT_DPI")) {
            EXPECT_EQ(dpi, static_cast<UINT>(std::atoi(expected)));
        }
        auto px = [dpi](int pixels) { return win32ui::Scaled(pixels, dpi); };
        RECT client;
        ::GetClientRect(w, &client);
        EXPECT_EQ(client.right, px(355));
        EXPECT_EQ(client.bottom, px(104)); // compact at first
        EXPECT_EQ(win32ui::Text(w), "Uwaga");
        const LONG style = ::GetWindowLongW(w, GWL_STYLE);
        EXPECT_TRUE(style & WS_SYSMENU);
        // A fixed-size dialog: it has a close box through the system menu, but no minimize box,
        // maximize box or sizing border.
        EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));

        // The OK button's font is read as the dialog's font. A negative lfHeight is a character
        // height, so -12 at 96 DPI is scaled like every other pixel value.
        LOGFONTW font{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(Item(w, C::OkButton), WM_GETFONT, 0, 0)),
                     sizeof font, &font);
        EXPECT_STREQ(font.lfFaceName, L"Arial");
        EXPECT_EQ(font.lfHeight, px(-12));
        EXPECT_EQ(font.lfCharSet, 238);

        // Every control in the layout table must exist and sit at its scaled bounds in client
        // coordinates. MapWindowPoints converts the two corner points of the screen rectangle from
        // GetWindowRect.
        for (int i = 0; i < kErrorControlCount; ++i) {
            const TMErrorControlLayout& layout = ErrorControlLayout(static_cast<C>(i));
            HWND control = Item(w, layout.Control);
            ASSERT_NE(control, nullptr) << layout.Name;
            RECT r;
            ::GetWindowRect(control, &r);
            ::MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
            const TMErrorBounds& b = layout.Bounds;
            EXPECT_EQ(r.left, px(b.Left)) << layout.Name;
            EXPECT_EQ(r.top, px(b.Top)) << layout.Name;
            EXPECT_EQ(r.right - r.left, px(b.Width)) << layout.Name;
            EXPECT_EQ(r.bottom - r.top, px(b.Height)) << layout.Name;
            EXPECT_EQ((::GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) != 0, layout.TabStop)
                << layout.Name;
            // Only controls that have a hint in the layout table are checked against the tooltips.
            if (!layout.Hint.empty()) {
                EXPECT_EQ(HintOf(w, control), layout.Hint) << layout.Name;
            }
        }
        // The outermost error of the chain is the port error, shown with the exclamation image. A
        // nonzero STM_GETICON shows that an icon was actually set on that static.
        EXPECT_EQ(VisibleImage(w), "Exclamation");
        HWND image = ::GetDlgItem(w, win32ui::ErrorImageId(TMErrorImage::Exclamation));
        EXPECT_NE(::SendMessageW(image, STM_GETICON, 0, 0), 0);
        // The low four bits of a button's style hold its type; OK being the default push button is
        // what lets Enter press it.
        EXPECT_EQ(::GetWindowLongW(Item(w, C::OkButton), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
        EXPECT_TRUE(::GetWindowLongW(Item(w, C::Description), GWL_STYLE) & WS_VSCROLL);
        EXPECT_TRUE(::GetWindowLongW(Item(w, C::Message), GWL_STYLE) & ES_READONLY);
        EXPECT_EQ(::GetFocus(), Item(w, C::OkButton));

        // The tab order with the stepping buttons shown (the order of the controls among their
        // siblings): OK, previous, next, details.
        Press(w, C::DetailsButton);
        // Children are walked in Z order, the order the dialog manager tabs through, skipping
        // hidden controls and controls without a tab stop, as it does.
        std::vector<HWND> order;
        for (HWND c = ::GetWindow(w, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if ((::GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP) && ::IsWindowVisible(c)) order.push_back(c);
        EXPECT_EQ(order, (std::vector<HWND>{Item(w, C::OkButton), Item(w, C::PreviousButton),
                                            Item(w, C::NextButton), Item(w, C::DetailsButton)}));
        EXPECT_EQ(::GetNextDlgTabItem(w, Item(w, C::OkButton), FALSE), Item(w, C::PreviousButton));
        // Escape presses OK.
        ::SendMessageW(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}

TEST_F(ErrorDetailsWin32Test, ClickingThroughAChainOfThree) {
    // Each step presses its button (none for the first) and then lists what the window must show.
    // Details expands the window to 297 and shows the stepping buttons with Next disabled at the
    // outermost error. Two Previous presses reach the folder error, where Previous is disabled and
    // the image becomes Stop. Next goes back one error, and Details collapses the window to 104
    // again.
    struct Step {
        const C* Press;
        std::string_view Message, Image;
        bool Description, PreviousShown, PreviousEnabled, NextShown, NextEnabled;
        int Height;
        std::string_view DetailsCaption;
    };
    // Static, so the pointers that the Step entries hold stay valid; a null Press means the step
    // only reads.
    static const C details = C::DetailsButton, previous = C::PreviousButton, next = C::NextButton;
    // clang-format off
    const Step steps[] = {
        {nullptr,   "[COM/403] Błąd operacji na porcie komunikacyjnym"_pl, "Exclamation", false, false, false, false, false, 104, "&Szczegóły"_pl},
        {&details,  "[COM/403] Błąd operacji na porcie komunikacyjnym"_pl, "Exclamation", true,  true,  true,  true,  false, 297, "Bez &szczegółów"_pl},
        {&previous, "[L/5] Błąd wywołania funkcji API Win32"_pl,            "Exclamation", true,  true,  true,  true,  true,  297, "Bez &szczegółów"_pl},
        {&previous, "[FDLG/601] Błąd okna wyboru foldera"_pl,               "Stop",        true,  true,  false, true,  true,  297, "Bez &szczegółów"_pl},
        {&next,     "[L/5] Błąd wywołania funkcji API Win32"_pl,            "Exclamation", true,  true,  true,  true,  true,  297, "Bez &szczegółów"_pl},
        {&details,  "[COM/403] Błąd operacji na porcie komunikacyjnym"_pl, "Exclamation", false, false, false, false, false, 104, "&Szczegóły"_pl},
    };
    // clang-format on
    TMExceptionDialog dialog;
    ShowAndCheck(dialog, *ChainOfThree(), [&](HWND w) {
        int n = 0;
        for (const Step& s : steps) {
            // n is incremented inside SCOPED_TRACE, so the trace shows the step's index (0 for the
            // first step) and n is that index plus one afterwards.
            SCOPED_TRACE(n++);
            if (s.Press) Press(w, *s.Press);
            // n is 3 at the step with index 2, the first Previous press, when the middle system
            // call error is shown.
            if (n == 3) {
                // The screenshot the README shows: the middle of the chain. VX_SCREENSHOT_DIR names
                // its folder; otherwise it goes to the temporary folder.
                ::UpdateWindow(w);
                // Painting is forced and messages are pumped for 50 ms so the capture reads what
                // the window has drawn.
                win32test::Pump(50);
                const char* folder = std::getenv("VX_SCREENSHOT_DIR");
                // An empty VX_SCREENSHOT_DIR counts as unset.
                std::filesystem::path dir = folder && *folder ? std::filesystem::path(folder)
                                                              : std::filesystem::temp_directory_path();
                EXPECT_TRUE(win32test::SavePng(win32test::Capture(w), dir / "error-dialog-win32.png"));
            }
            EXPECT_EQ(TextOf(w, C::Message), s.Message);
            EXPECT_EQ(VisibleImage(w), s.Image);
            EXPECT_EQ(::IsWindowVisible(Item(w, C::Description)) != 0, s.Description);
            EXPECT_EQ(::IsWindowVisible(Item(w, C::PreviousButton)) != 0, s.PreviousShown);
            EXPECT_EQ(::IsWindowEnabled(Item(w, C::PreviousButton)) != 0, s.PreviousEnabled);
            EXPECT_EQ(::IsWindowVisible(Item(w, C::NextButton)) != 0, s.NextShown);
            EXPECT_EQ(::IsWindowEnabled(Item(w, C::NextButton)) != 0, s.NextEnabled);
            EXPECT_EQ(ClientHeight(w), s.Height);
            EXPECT_EQ(TextOf(w, C::DetailsButton), s.DetailsCaption);
        }
        // The description of the system call error: its code in hexadecimal, lines apart.
        Press(w, C::DetailsButton);
        // The loop ended collapsed at the port error; Details reopens the window, and one Previous
        // shows the system call error. rfind at position 0 is a starts-with test, so text after
        // these two lines is not checked.
        Press(w, C::PreviousButton);
        EXPECT_EQ(TextOf(w, C::Description).rfind("Error: 0x00000005\r\nAPI Function: CreateFile\r\n", 0), 0u)
            << TextOf(w, C::Description);
        // OK closes the window, as ShowAndCheck requires.
        Press(w, C::OkButton);
    });
}

// Two Previous presses from the outermost error reach the folder error, where Previous becomes
// disabled while it holds the focus. The focus must move on to Next instead of staying on a
// disabled button.
TEST_F(ErrorDetailsWin32Test, TheKeyboardGoesOnWhenTheFocusedButtonIsDisabled) {
    TMExceptionDialog dialog;
    ShowAndCheck(dialog, *ChainOfThree(), [&](HWND w) {
        Press(w, C::DetailsButton);
        ::SetFocus(Item(w, C::PreviousButton));
        Press(w, C::PreviousButton);
        Press(w, C::PreviousButton);
        EXPECT_FALSE(::IsWindowEnabled(Item(w, C::PreviousButton)));
        EXPECT_EQ(::GetFocus(), Item(w, C::NextButton));
        ::SendMessageW(w, WM_CLOSE, 0, 0); // the close box presses OK
    });
}

TEST_F(ErrorDetailsWin32Test, EnglishCaptionsWithLanguageOne) {
    // Set before the error is built and shown; TearDown restores the saved value. Language 1
    // changes the window caption, the Details caption and the message, but not the OK button's
    // hint.
    EMException::Language = 1;
    EMFileError e(nullptr, 104);
    TMExceptionDialog dialog;
    ShowAndCheck(dialog, e, [&](HWND w) {
        EXPECT_EQ(win32ui::Text(w), "Warning");
        EXPECT_EQ(TextOf(w, C::DetailsButton), "&Details");
        EXPECT_EQ(TextOf(w, C::Message), "[F/104] File i/o operation error");
        EXPECT_EQ(HintOf(w, Item(w, C::OkButton)), "Wyjście"_pl); // the hints stay Polish
        Press(w, C::OkButton);
    });
}

// The window must be owned by the window given to SetOwnerWindow, disable it while open, and leave
// it enabled again after closing.
TEST_F(ErrorDetailsWin32Test, OwnedByTheHostWindowAndCentredOnTheScreen) {
    // The host's window, as the library was registered with it.
    HWND host = ::CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    platform::SetOwnerWindow(host);
    // No handler installed: ShowExceptionNow goes through the dialog.
    RemoveApplicationExceptionHandler();
    EMFolderDlgError lone(601);
    bool ran = false;
    win32test::OnNextWindow(win32ui::kErrorWindowClass, [&](HWND w) {
        ran = true;
        EXPECT_EQ(::GetWindow(w, GW_OWNER), host);
        EXPECT_FALSE(::IsWindowEnabled(host)); // modal
        // Centred as built (297 high); the compact window keeps its top.
        RECT r;
        ::GetWindowRect(w, &r);
        // The expected position comes from the expanded 355 by 297 client size, turned into a
        // frame size with the window's own styles. For example, on a 1024x768 screen with a 361 by
        // 326 frame, left would be 512 - 180 = 332 and top 384 - 163 = 221. Both halves are
        // truncated separately.
        RECT frame{0, 0, 355, 297};
        ::AdjustWindowRectEx(&frame, DWORD(::GetWindowLongW(w, GWL_STYLE)), FALSE,
                             DWORD(::GetWindowLongW(w, GWL_EXSTYLE)));
        const int width = frame.right - frame.left, height = frame.bottom - frame.top;
        EXPECT_EQ(r.left, ::GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2);
        EXPECT_EQ(r.top, ::GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2);
        ::SendMessageW(Item(w, C::OkButton), BM_CLICK, 0, 0);
    });
    EMException::ShowExceptionNow(&lone);
    EXPECT_TRUE(ran);
    // ShowExceptionNow has returned, so the window is closed and the host must be usable again.
    EXPECT_TRUE(::IsWindowEnabled(host));
    ::DestroyWindow(host);
}

} // namespace
