/*
 * Tests the Qt error details window that TMExceptionDialog shows. The fixture creates one
 * offscreen QApplication with the Polish translation for the whole suite. Before each test it
 * installs the Qt dialog UI and sets the language to 0, and after each test it restores both. Each
 * test goes through ShowAndCheck, which starts a 5 ms timer before the modal ShowException call;
 * inside the modal loop the timer finds the window, runs the check once and makes sure the window
 * ends up closed so that ShowException returns. The checks drive the window with QTest clicks and
 * keys, mostly on a three-level exception chain.
 */
#include "ui/qt/ErrorDetailsWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "base/ExceptionHandler.h"
#include "base/FmMacErrorDetails.h"
#include "base/Mfierror.h"
#include "base/TMExceptionDialog.h"
#include "platform/Cp1250.h"
#include "ui/qt/PolishTranslation.h"

// The system's font library keeps a cache it never frees; that is not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    // Tells the leak sanitizer to ignore leaks reported inside libfontconfig; each pattern takes
    // one line.
    return "leak:libfontconfig\n";
}

namespace {

using C = TMErrorControl;

class ErrorDetailsWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Uses the offscreen platform unless the caller chose one, so the tests run without a
        // display.
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Static, because QApplication needs argc and argv to stay valid for its whole life.
        static int argc = 1;
        static char name[] = "dialog_ui_tests";
        static char* argv[] = {name, nullptr};
        // The application is created once, shared by every test and never deleted.
        if (!QApplication::instance()) {
            auto* app = new QApplication(argc, argv);
            InstallPolishTranslation(*app);
        }
    }
    void SetUp() override {
        // Saved because a test changes the language; TearDown puts it back.
        savedLanguage_ = EMException::Language;
        EMException::Language = 0;
        InstallExceptionDialogUi(&ui);
    }
    void TearDown() override {
        InstallExceptionDialogUi(nullptr);
        RemoveApplicationExceptionHandler();
        EMException::Language = savedLanguage_;
    }

    // Shows e and runs check on the open window; the check must close it.
    void ShowAndCheck(TMExceptionDialog& dialog, const std::exception& e,
                      const std::function<void(ErrorDetailsWindow&)>& check) {
        bool ran = false;
        // ShowException blocks in its own modal loop, so the check has to run from this timer
        // inside that loop. ran and stop() keep later ticks from running the check twice.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<ErrorDetailsWindow*>(QApplication::activeModalWidget());
            if (!window || ran) return;
            ran = true;
            poll.stop();
            check(*window);
            // Whatever the check did, the window must not stay open.
            if (window->isVisible()) {
                ADD_FAILURE() << "the window is still open";
                // Closing the window lets ShowException return, so the test can finish.
                window->Close();
            }
        });
        poll.start(5);
        dialog.ShowException(&e);
        // Fails when no ErrorDetailsWindow ever became the active modal widget.
        EXPECT_TRUE(ran);
    }

    // A chain of three: a port error caused by a failed system call, caused by a folder error.
    static std::unique_ptr<EMException> ChainOfThree() {
        // Gives the outer port error 403, the middle system call error 5 from CreateFile and the
        // inner folder error 601, as the messages in the step table show.
        EMFolderDlgError inner(601);
        EMWin32LastError middle(5, "CreateFile");
        middle.Inner = EMException::ToEMException(&inner);
        return std::make_unique<EMPortError>(403, "COM1", &middle);
    }

    QtExceptionDialogUi ui;

private:
    std::int32_t savedLanguage_ = 0;
};

template <class W> W* Find(QWidget& window, const char* name) {
    W* w = window.findChild<W*>(name);
    // A missing child adds a non-fatal failure naming the widget.
    EXPECT_NE(w, nullptr) << name;
    return w;
}

QString Memo(QWidget& window, const char* name) {
    return Find<QPlainTextEdit>(window, name)->toPlainText();
}

// The image that shows, by name.
QString VisibleImage(QWidget& window) {
    // Concatenates the names of every visible image, so two images shown at once give a longer
    // string and none gives an empty one.
    QString shown;
    for (const char* name : {"StopImage", "ExclamationImage", "InformationImage", "QuestionImage"})
        if (Find<QLabel>(window, name)->isVisibleTo(&window)) shown += name;
    return shown;
}

TEST_F(ErrorDetailsWindowTest, IsBuiltWithTheFixedLayout) {
    TMExceptionDialog dialog;
    ShowAndCheck(dialog, *ChainOfThree(), [&](ErrorDetailsWindow& w) {
        // 104 is the compact height; the details view is 297 high.
        EXPECT_EQ(w.size(), QSize(355, 104)); // compact at first
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Uwaga"));
        EXPECT_EQ(w.font().family(), "Arial");
        EXPECT_EQ(w.font().pixelSize(), 12);
        EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(w.windowFlags() & Qt::WindowContextHelpButtonHint);
        // Every control in the layout table is checked for its bounds, for its tooltip converted
        // from the CP1250 hint, and for being focusable exactly when TabStop is set.
        for (int i = 0; i < kErrorControlCount; ++i) {
            const TMErrorControlLayout& layout = ErrorControlLayout(static_cast<C>(i));
            QWidget* control = Find<QWidget>(w, layout.Name);
            const TMErrorBounds& b = layout.Bounds;
            EXPECT_EQ(control->geometry(), QRect(b.Left, b.Top, b.Width, b.Height)) << layout.Name;
            EXPECT_EQ(control->toolTip(), QString::fromStdU16String(cp1250::ToUtf16(layout.Hint)))
                << layout.Name;
            EXPECT_EQ(control->focusPolicy() != Qt::NoFocus, layout.TabStop) << layout.Name;
        }
        EXPECT_EQ(Find<QLabel>(w, "StopImage")->geometry(), QRect(8, 16, 32, 32));
        EXPECT_EQ(VisibleImage(w), "ExclamationImage");
        EXPECT_FALSE(Find<QLabel>(w, "ExclamationImage")->pixmap().isNull());
        EXPECT_TRUE(Find<QPushButton>(w, "OkButton")->isDefault());
        EXPECT_EQ(Find<QPlainTextEdit>(w, "DescriptionMemo")->verticalScrollBarPolicy(),
                  Qt::ScrollBarAlwaysOn);
        EXPECT_TRUE(Find<QPlainTextEdit>(w, "MessageMemo")->isReadOnly());

        // The tab order with the stepping buttons shown: OK, previous, next, details.
        QTest::mouseClick(Find<QPushButton>(w, "DetailsButton"), Qt::LeftButton);
        QStringList order;
        QWidget* at = Find<QWidget>(w, "OkButton");
        // Walks the focus chain from OK, skipping hidden or unfocusable widgets, and collects the
        // next four names.
        for (int i = 0; i < 4; ++i, at = at->nextInFocusChain()) {
            while (at->focusPolicy() == Qt::NoFocus || !at->isVisibleTo(&w)) at = at->nextInFocusChain();
            order << at->objectName();
        }
        EXPECT_EQ(order, QStringList({"OkButton", "PreviousButton", "NextButton", "DetailsButton"}));
        // Escape presses OK.
        QTest::keyClick(&w, Qt::Key_Escape);
    });
}

TEST_F(ErrorDetailsWindowTest, ClickingThroughAChainOfThree) {
    // Each step gives the state after pressing the named button, with none for the opening state.
    // Previous moves inward along the chain and is disabled at the innermost error; Next is
    // disabled at the outermost.
    struct Step {
        const char* press;
        const char* message;
        const char* image;
        bool description, previousShown, previousEnabled, nextShown, nextEnabled;
        int height;
        const char* detailsCaption;
    };
    // clang-format off
    const Step steps[] = {
        {nullptr,          "[COM/403] Błąd operacji na porcie komunikacyjnym", "ExclamationImage", false, false, false, false, false, 104, "&Szczegóły"},
        {"DetailsButton",  "[COM/403] Błąd operacji na porcie komunikacyjnym", "ExclamationImage", true,  true,  true,  true,  false, 297, "Bez &szczegółów"},
        {"PreviousButton", "[L/5] Błąd wywołania funkcji API Win32",            "ExclamationImage", true,  true,  true,  true,  true,  297, "Bez &szczegółów"},
        {"PreviousButton", "[FDLG/601] Błąd okna wyboru foldera",               "StopImage",        true,  true,  false, true,  true,  297, "Bez &szczegółów"},
        {"NextButton",     "[L/5] Błąd wywołania funkcji API Win32",            "ExclamationImage", true,  true,  true,  true,  true,  297, "Bez &szczegółów"},
        {"DetailsButton",  "[COM/403] Błąd operacji na porcie komunikacyjnym", "ExclamationImage", false, false, false, false, false, 104, "&Szczegóły"},
    };
    // clang-format on
    TMExceptionDialog dialog;
    ShowAndCheck(dialog, *ChainOfThree(), [&](ErrorDetailsWindow& w) {
        // For the documentation: VX_DIALOG_SCREENSHOT names a PNG file that gets the window at the
        // middle of the chain.
        const char* screenshot = std::getenv("VX_DIALOG_SCREENSHOT");
        int n = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(n++);
            if (s.press) QTest::mouseClick(Find<QPushButton>(w, s.press), Qt::LeftButton);
            // SCOPED_TRACE(n++) has already counted this step, so n == 3 is the third step, the
            // system call error in the middle of the chain.
            if (n == 3 && screenshot) {
                EXPECT_TRUE(w.grab().save(screenshot)) << screenshot;
            }
            EXPECT_EQ(Memo(w, "MessageMemo"), QString::fromUtf8(s.message));
            EXPECT_EQ(VisibleImage(w), s.image);
            EXPECT_EQ(Find<QWidget>(w, "DescriptionMemo")->isVisibleTo(&w), s.description);
            auto* previous = Find<QPushButton>(w, "PreviousButton");
            auto* next = Find<QPushButton>(w, "NextButton");
            EXPECT_EQ(previous->isVisibleTo(&w), s.previousShown);
            EXPECT_EQ(previous->isEnabled(), s.previousEnabled);
            EXPECT_EQ(next->isVisibleTo(&w), s.nextShown);
            EXPECT_EQ(next->isEnabled(), s.nextEnabled);
            EXPECT_EQ(w.height(), s.height);
            EXPECT_EQ(w.width(), 355);
            EXPECT_EQ(Find<QPushButton>(w, "DetailsButton")->text(), QString::fromUtf8(s.detailsCaption));
        }
        // The description of the system call error: its code in hexadecimal, lines apart.
        QTest::mouseClick(Find<QPushButton>(w, "DetailsButton"), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(w, "PreviousButton"), Qt::LeftButton);
        EXPECT_TRUE(Memo(w, "DescriptionMemo").startsWith("Error: 0x00000005\nAPI Function: CreateFile\n"))
            << Memo(w, "DescriptionMemo").toStdString();
        QTest::mouseClick(Find<QPushButton>(w, "OkButton"), Qt::LeftButton);
    });
}

TEST_F(ErrorDetailsWindowTest, TheKeyboardReachesTheOtherButtonWhenOneIsDisabled) {
    TMExceptionDialog dialog;
    ShowAndCheck(dialog, *ChainOfThree(), [&](ErrorDetailsWindow& w) {
        // The window must be active for the focus and the Alt mnemonic to work.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>(w, "OkButton"));
        // "&Szczegóły": Alt+S presses the details button (a mnemonic press is an animated click).
        QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.height() == 297; }));
        auto* previous = Find<QPushButton>(w, "PreviousButton");
        previous->setFocus();
        // Two presses reach the innermost error, which disables Previous; focus must move to Next
        // rather than be lost.
        QTest::keyClick(previous, Qt::Key_Space);
        QTest::keyClick(previous, Qt::Key_Space);
        EXPECT_FALSE(previous->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>(w, "NextButton"));
        QTest::keyClick(&w, Qt::Key_Escape);
    });
}

TEST_F(ErrorDetailsWindowTest, EnglishCaptionsWithLanguageOne) {
    // Set before the exception is built; TearDown restores it.
    EMException::Language = 1;
    EMFileError e(nullptr, 104);
    TMExceptionDialog dialog;
    ShowAndCheck(dialog, e, [&](ErrorDetailsWindow& w) {
        EXPECT_EQ(w.windowTitle(), "Warning");
        EXPECT_EQ(Find<QPushButton>(w, "DetailsButton")->text(), "&Details");
        EXPECT_EQ(Memo(w, "MessageMemo"), "[F/104] File i/o operation error");
        // The hints stay Polish.
        EXPECT_EQ(Find<QPushButton>(w, "OkButton")->toolTip(), QString::fromUtf8("Wyjście"));
        QTest::mouseClick(Find<QPushButton>(w, "OkButton"), Qt::LeftButton);
    });
}

TEST_F(ErrorDetailsWindowTest, TheWindowIsCentredOnTheScreen) {
    TMExceptionDialog dialog;
    // Read before the modal window opens. With integer division the expected corner is half the
    // screen less 177 across and less 148 down.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EMFolderDlgError lone(601);
    ShowAndCheck(dialog, lone, [&](ErrorDetailsWindow& w) {
        // Centred as built (297 high; its frame is not known before it first shows); the compact
        // window keeps its top.
        EXPECT_EQ(w.frameGeometry().topLeft(),
                  QPoint(screen.width() / 2 - 355 / 2, screen.height() / 2 - 297 / 2));
        // Closing through the close box instead of OK must also end ShowException.
        w.close(); // the close box
    });
}

} // namespace
