// pondero on Windows: the program Subiekt starts to send goods to a CAS scale.
#include "platform/win32/WindowsApi.h"

// After <windows.h>, which it needs.
#include <commctrl.h>

#include <string>

#include "bridge/SendingProgram.h"
#include "platform/Library.h"
#include "platform/Locale.h"
#include "platform/System.h"
#include "ui/win32/SubiektWindow.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int showCommand) {
    // Before anything is loaded by name: Subiekt starts pondero in its exchange folder.
    platform::RestrictLibrarySearch();
    platform::LoadSystemLocale();
    // The manifest asks for common controls 6; they draw the buttons and fields once registered.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);

    // Test-only: PONDERO_TEST_CLOSE_AFTER_TIMER=1 or --test-close-after-timer closes the window,
    // as its close box does, after the start-up work, so that a configuration run ends unattended.
    bool closeAfterTimer = !platform::GetEnvironment("PONDERO_TEST_CLOSE_AFTER_TIMER").empty();
    int argc = 0;
    if (LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc)) {
        for (int i = 1; i < argc; ++i)
            if (std::wstring(argv[i]) == L"--test-close-after-timer") closeAfterTimer = true;
        ::LocalFree(argv);
    }

    std::string programFolder = platform::ExecutableDirectory();
    bridge::PlatformProgramRunner runner;
    bridge::CasPrtcLibrary casprtc(programFolder);
    win32ui::SubiektWindow window(runner, casprtc, bridge::BridgeFolders{std::string(), programFolder});
    window.SetQuitOnClose(true);
    window.SetCloseAfterTimer(closeAfterTimer);
    ::ShowWindow(window.Handle(), showCommand);
    ::UpdateWindow(window.Handle());

    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.IsOpen() && ::IsDialogMessageW(window.Handle(), &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
