// pondero on Linux: the program Subiekt starts to send goods to a CAS scale.
#include <QApplication>
#include <clocale>
#include <cstring>

#include "PolishTranslation.h"
#include "SubiektWindow.h"
#include "bridge/SendingProgram.h"
#include "platform/Library.h"
#include "platform/Locale.h"
#include "platform/System.h"

// Under the leak checker of the sanitizer builds: the system's font library keeps a cache it
// never frees, which is not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

int main(int argc, char** argv) {
    platform::RestrictLibrarySearch();
    QApplication app(argc, argv);
    QApplication::setApplicationName("pondero");
    InstallPolishTranslation(app);
    // Qt takes the user's locale for the C library; numbers in files keep the C form.
    std::setlocale(LC_NUMERIC, "C");
    platform::LoadSystemLocale();

    // Test-only: PONDERO_TEST_CLOSE_AFTER_TIMER=1 or --test-close-after-timer closes the window,
    // as its close box does, after the start-up work, so that a configuration run ends unattended.
    bool closeAfterTimer = !platform::GetEnvironment("PONDERO_TEST_CLOSE_AFTER_TIMER").empty();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--test-close-after-timer") == 0) closeAfterTimer = true;

    std::string programFolder = platform::ExecutableDirectory();
    bridge::PlatformProgramRunner runner;
    bridge::CasPrtcLibrary casprtc(programFolder);
    SubiektWindow window(runner, casprtc, bridge::BridgeFolders{std::string(), programFolder});
    window.SetCloseAfterTimer(closeAfterTimer);
    window.show();
    return app.exec();
}
