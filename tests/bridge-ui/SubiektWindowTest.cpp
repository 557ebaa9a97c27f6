/*
 * Qt widget tests of the settings window. They run in one offscreen QApplication, with fakes for
 * the program runner and the connection library and with temporary current and program folders.
 * Each test opens the window with Open and drives it through QTest key and mouse events. It then
 * checks the widgets, the window's rendered picture, the state of the logic object and the files
 * written to the current folder. Modal message boxes and the error window are answered by polling
 * timers that are set up before the click that raises them, because that click does not return
 * until the dialog closes.
 */
#include "ui/qt/SubiektWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "../bridge/Fakes.h"
#include "bridge/PanelColours.h"
#include "platform/Cp1250.h"
#include "support/TempDir.h"
#include "ui/qt/ErrorDetailsWindow.h"
#include "ui/qt/PolishTranslation.h"
#include "ui/qt/QtText.h"

// The system's font library keeps a cache it never frees; that is not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    // The suppression list LeakSanitizer reads when the tests are built with it.
    return "leak:libfontconfig\n";
}

namespace {

class SubiektWindowTest : public testing::Test {
protected:
    // An offscreen platform is chosen unless the environment already names one. argc and argv are
    // static because QApplication keeps references to them for its whole life. The application is
    // created only once, is never deleted, and is shared by every test.
    static void SetUpTestSuite() {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bridge_ui_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            InstallPolishTranslation(*new QApplication(argc, argv)); // as pondero does
    }

    // The current folder receives the request, settings and report files; the program folder is
    // where the sending program and its files are looked for.
    testing_support::TempDir current, program;
    fakes::FakeRunner runner;
    bridge::CasPrtcLibrary library{fakes::CasFunctions()};
    std::unique_ptr<SubiektWindow> window;

    // Each call builds a new window. Assigning the unique_ptr destroys any earlier one, so a test
    // may call Open several times.
    void Open() {
        window = std::make_unique<SubiektWindow>(runner, library,
                                                 bridge::BridgeFolders{current.Cp1250(), program.Cp1250()});
        // A no-op sleep, so that connection tests do not wait between retries.
        window->Logic().ConnectionSleep = [](std::uint32_t) {};
        window->show();
        // The start-up timer may close the window before it is ever exposed.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !window->isVisible() || window->windowHandle()->isExposed(); }));
        // Processes pending events for a moment before the test starts driving the window.
        QTest::qWait(20);
    }
    // Returns null when no child of that type carries the object name.
    template <class W> W* Find(const char* name) { return window->findChild<W*>(name); }

    // Answers the next message box with the button and returns what it said (through text) and
    // the captions of its buttons (through buttons).
    void AnswerNextBox(QMessageBox::StandardButton button, QString* text, QStringList* buttons = nullptr) {
        // The timer is parented to the window, so it is destroyed with it if no box ever appears.
        // It fires every 5 ms until a QMessageBox is the active modal widget, then stops and
        // deletes itself, so only that one box is answered. text and buttons must stay valid until
        // then.
        auto* poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, [poll, button, text, buttons] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            poll->stop();
            poll->deleteLater();
            if (text) *text = box->text();
            if (buttons)
                for (QAbstractButton* b : box->buttons()) *buttons << b->text();
            // The box must offer the requested button, because that button is clicked directly.
            box->button(button)->click();
        });
        poll->start(5);
    }

    // Closes the next error details window with its OK button; returns its title and message.
    void CloseNextErrorWindow(QString* title, QString* message) {
        // The same polling as AnswerNextBox, but it waits for an ErrorDetailsWindow and reads its
        // MessageMemo and OkButton children by name.
        auto* poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, [poll, title, message] {
            auto* dialog = qobject_cast<ErrorDetailsWindow*>(QApplication::activeModalWidget());
            if (!dialog) return;
            poll->stop();
            poll->deleteLater();
            *title = dialog->windowTitle();
            *message = dialog->findChild<QPlainTextEdit*>("MessageMemo")->toPlainText();
            QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
        });
        poll->start(5);
    }
};

// Checks the default settings form, row by row: each field sits below the previous one, shows its
// default text, and has a label with the expected text whose top lies within the field's height of
// the field's top.
TEST_F(SubiektWindowTest, ShowsTheSettingsWithTheirLabelsAndDefaults) {
    Open();
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Konfiguracja wagi CAS"));
    struct Row {
        const char* Control;
        const char* Label;
        const char* Text;
    };
    const Row rows[] = {{"ComboBox1", "MODEL...", "CL5000"}, {"Edit5", "Nazwa", "Waga []"},
                        {"Edit1", "IP", "10.10.1.233"},      {"Edit2", "Port", "20304"},
                        {"Edit3", "TimeOut", "5000"},        {"Edit4", "Retry", "3"}};
    int lastY = -1;
    for (const Row& r : rows) {
        QWidget* control = Find<QWidget>(r.Control);
        ASSERT_NE(control, nullptr) << r.Control;
        EXPECT_GT(control->y(), lastY) << r.Control; // top to bottom
        lastY = control->y();
        QLineEdit* edit = qobject_cast<QLineEdit*>(control);
        // The combo box's text is read through its editable line edit.
        if (!edit) edit = qobject_cast<QComboBox*>(control)->lineEdit();
        EXPECT_EQ(edit->text(), QString::fromUtf8(r.Text));
        bool labelled = false;
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->text() == QString::fromUtf8(r.Label) &&
                std::abs(label->y() - control->y()) < control->height())
                labelled = true;
        EXPECT_TRUE(labelled) << r.Label;
    }
    auto* model = Find<QComboBox>("ComboBox1");
    QStringList entries;
    for (int i = 0; i < model->count(); ++i) entries << model->itemText(i);
    // Entries are compared in order; the combo must also be editable so that a model can be typed
    // in.
    EXPECT_EQ(entries, (QStringList{"CL5000", "LP 1.6", "POSSCALE", "CL5000JR"}));
    EXPECT_TRUE(model->isEditable());

    const char* buttons[][2] = {{"Button1", "OK"},
                                {"Button3", "Test Połączenia"},
                                {"Button4", "Zapisz Ustawienia"},
                                {"Button2", "Anuluj"}};
    // Buttons must stand strictly left to right in the listed order.
    int lastX = -1;
    for (auto& b : buttons) {
        auto* button = Find<QPushButton>(b[0]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(b[1]));
        EXPECT_GT(button->x(), lastX); // left to right
        lastX = button->x();
    }

    // The screenshot the README shows.
    QString path = qEnvironmentVariable("PONDERO_SCREENSHOT");
    // Without the environment variable, the picture goes into the temporary current folder.
    if (path.isEmpty()) path = QString::fromStdString((current.Path() / "pondero-config.png").string());
    EXPECT_TRUE(window->grab().save(path));
}

// At any scale (the window tests also run at 125 and 150 percent, QT_SCALE_FACTOR): every caption
// and field text fits its control and no two controls overlap, checked on the window's picture.
TEST_F(SubiektWindowTest, EveryTextFitsAndNothingOverlaps) {
    // Collects the labels, buttons and line edits, excluding the line edit inside the combo box,
    // and then adds the combo itself. Each control must lie inside the window, be at least its
    // minimum size hint, and overlap no other control.
    Open();
    const QImage picture = window->grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w))
            if (!qobject_cast<QComboBox*>(w->parentWidget())) controls << w;
    controls << Find<QComboBox>("ComboBox1");
    // Six labels, six fields (five line edits and the combo) and four buttons.
    EXPECT_EQ(controls.size(), 6 + 6 + 4);
    // A control's rectangle in window coordinates, so that controls with different parents can be
    // compared.
    auto box = [&](QWidget* w) { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); };
    for (QWidget* w : controls) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(QRect(QPoint(0, 0), window->size()).contains(box(w)));
        EXPECT_GE(w->width(), w->minimumSizeHint().width());
        EXPECT_GE(w->height(), w->minimumSizeHint().height());
        for (QWidget* other : controls)
            if (other != w) {
                EXPECT_FALSE(box(w).intersects(box(other))) << other->objectName().toStdString();
            }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
            // On the picture nothing of the text runs past the label into the gap before its field.
            const QRect r = box(label);
            // The background is sampled at the label's top-left pixel. The whole column one pixel
            // right of the label's right edge must match it. Coordinates are scaled to picture
            // pixels: at 1.5, a label whose right edge is at x 59 is checked at column qRound(60 ×
            // 1.5) + 1 = 91.
            const QColor background = picture.pixelColor(QPoint(r.left(), r.top()) * scale);
            for (int y = qRound(r.top() * scale); y < qRound((r.bottom() + 1) * scale); ++y)
                EXPECT_EQ(picture.pixelColor(qRound((r.right() + 1) * scale) + 1, y), background) << y;
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            EXPECT_GE(button->width(), button->sizeHint().width());
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // A field's text must be narrower than the field by more than 8 units.
            EXPECT_LT(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width() - 8);
        }
    }
    const QString folder = qEnvironmentVariable("VX_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        // The picture is named by the scale in percent, for example 125 at a device pixel ratio of
        // 1.25.
        EXPECT_TRUE(picture.save(folder + QString("/pondero-qt-%1.png").arg(qRound(scale * 100))));
    }
}

// Typing "1" after Edit2's default "20304" gives "203041" and marks the settings changed.
TEST_F(SubiektWindowTest, TypingAndPickingAreChangesAndPickingSelects) {
    Open();
    EXPECT_TRUE(window->Logic().SettingsUnchanged());
    QTest::keyClicks(Find<QLineEdit>("Edit2"), "1");
    EXPECT_FALSE(window->Logic().SettingsUnchanged());
    EXPECT_EQ(window->FieldText(bridge::SettingsField::Port), "203041");

    auto* model = Find<QComboBox>("ComboBox1");
    // No entry has been picked yet, but the combo's text matches entry 0.
    EXPECT_EQ(window->Logic().SelectedModelEntry(), 0); // by its text, nothing picked yet
    model->setCurrentIndex(2);
    // activated is emitted by hand because setCurrentIndex does not emit it. Typing afterwards
    // drops the pick back to -1.
    emit model->activated(2);
    EXPECT_EQ(window->PickedModelEntry(), 2);
    EXPECT_EQ(window->FieldText(bridge::SettingsField::Model), "POSSCALE");
    QTest::keyClicks(model->lineEdit(), "X");
    EXPECT_EQ(window->PickedModelEntry(), -1);
}

// Only red, green and blue are kept; alpha is dropped.
bridge::Rgb ToRgb(QRgb c) {
    return {static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
            static_cast<std::uint8_t>(qBlue(c))};
}

// The contrast of each label's text to the panel, as drawn: the picture of the window, and in the
// box of each label the pixel that stands out most from the panel's colour.
std::vector<double> LabelContrasts(QWidget& window, QWidget& panel) {
    const QImage picture = window.grab().toImage();
    // The panel colour is sampled two units inside the panel's top-left corner.
    const qreal scale = picture.devicePixelRatio(); // the picture's pixels per window unit
    const QColor background = picture.pixelColor(panel.mapTo(&window, QPoint(2, 2)) * scale);
    std::vector<double> contrasts;
    for (QLabel* label : panel.findChildren<QLabel*>()) {
        const QRect box(label->mapTo(&window, QPoint(0, 0)) * scale, label->size() * scale);
        // Starts at 1, the ratio of a colour to itself, so a label with no visible text yields 1.
        double most = 1;
        // Every pixel of the label's box, in picture pixels, is compared with the panel colour,
        // and the strongest contrast is kept.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                most = std::max(most,
                                bridge::ContrastRatio(ToRgb(picture.pixel(x, y)), ToRgb(background.rgb())));
        contrasts.push_back(most);
    }
    return contrasts;
}

// After a successful connection test the panel turns pure blue, the wait cursor is gone, and all
// six labels keep readable contrast on it. Typing in any field then restores the panel's original
// colour, and the labels must still read.
TEST_F(SubiektWindowTest, TestButtonTurnsThePanelBlueUntilTheNextChange) {
    Open();
    auto* panel = Find<QWidget>("Panel");
    QColor face = panel->palette().color(QPalette::Window);
    QString said;
    AnswerNextBox(QMessageBox::Ok, &said);
    QTest::mouseClick(Find<QPushButton>("Button3"), Qt::LeftButton);
    EXPECT_EQ(said, QString::fromUtf8("jest połączenie z waga"));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0, 0, 255));
    EXPECT_TRUE(window->Logic().ConnectionTested());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the hourglass is gone again

    // Every label reads on the blue panel, measured from the picture.
    const QImage blue = window->grab().toImage();
    EXPECT_EQ(blue.pixelColor(panel->mapTo(window.get(), QPoint(2, 2)) * blue.devicePixelRatio()),
              QColor(0, 0, 255));
    const std::vector<double> onBlue = LabelContrasts(*window, *panel);
    EXPECT_EQ(onBlue.size(), 6u);
    for (double contrast : onBlue) EXPECT_GE(contrast, bridge::kReadableContrast);
    // The picture the README shows.
    const QString folder = qEnvironmentVariable("VX_SCREENSHOT_DIR");
    // Saved into the environment's folder when one is given, otherwise into the temporary current
    // folder.
    EXPECT_TRUE(blue.save(QString::fromStdString(
        ((folder.isEmpty() ? current.Path() : std::filesystem::path(folder.toStdString())) /
         "pondero-tested-qt.png")
            .string())));

    QTest::keyClicks(Find<QLineEdit>("Edit5"), "x");
    EXPECT_EQ(panel->palette().color(QPalette::Window), face);
    for (double contrast : LabelContrasts(*window, *panel)) EXPECT_GE(contrast, bridge::kReadableContrast);
}

// The keyboard as a Windows user expects it: Tab goes down the fields, then along the buttons left
// to right and round again; Enter on a field is OK, on a button that button; Esc is Anuluj.
TEST_F(SubiektWindowTest, KeyboardTabEnterAndEscapeWorkAsInADialog) {
    Open();
    // Focus and key events need the window to be active.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Reports the combo box when focus is on the line edit inside it, so that the combo appears
    // once in the tab order.
    auto focused = [&]() -> QString {
        QWidget* w = QApplication::focusWidget();
        if (w && w->parentWidget() == Find<QComboBox>("ComboBox1")) w = w->parentWidget();
        return w ? w->objectName() : QString();
    };
    Find<QComboBox>("ComboBox1")->setFocus();
    QStringList order{focused()};
    // Ten Tabs from the combo visit the other nine controls and come back to it: eleven names in
    // all.
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << focused();
    }
    EXPECT_EQ(order, (QStringList{"ComboBox1", "Edit5", "Edit1", "Edit2", "Edit3", "Edit4", "Button1",
                                  "Button3", "Button4", "Button2", "ComboBox1"}));

    // Enter on the test button runs the test.
    QString said;
    AnswerNextBox(QMessageBox::Ok, &said);
    Find<QPushButton>("Button3")->setFocus();
    // Return on a focused button clicks it; the window stays open after the test.
    QTest::keyClick(Find<QPushButton>("Button3"), Qt::Key_Return);
    EXPECT_EQ(said, QString::fromUtf8("jest połączenie z waga"));
    EXPECT_TRUE(window->isVisible());

    // Enter in a field is OK: tested already, the change is saved without a question.
    Find<QLineEdit>("Edit5")->setFocus();
    // Since the connection was tested, the typed change is saved and reported OK as soon as Enter
    // is pressed.
    QTest::keyClicks(Find<QLineEdit>("Edit5"), "x");
    QTest::keyClick(Find<QLineEdit>("Edit5"), Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(current.Read("PROG_KOM.CFG").find("WAGA=\"Waga []x\""), std::string::npos);
    EXPECT_NE(current.Read("Raport.xml").find("<Typ>OK</Typ>"), std::string::npos);

    // Esc is Anuluj, also from the model's field.
    Open();
    Find<QComboBox>("ComboBox1")->setFocus();
    QTest::keyClick(Find<QComboBox>("ComboBox1")->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(current.Read("Raport.xml").find("Przerwano dzialanie programu"), std::string::npos);

    // Enter in the model's field is OK too.
    Open();
    QString asked;
    // Untested this time, so Enter asks the question; answering No closes the window.
    AnswerNextBox(QMessageBox::No, &asked);
    Find<QComboBox>("ComboBox1")->setFocus();
    QTest::keyClick(Find<QComboBox>("ComboBox1")->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(asked, QString::fromUtf8("Nie sprawdzono połączenia. Czy chcesz zapisać te parametry?"));
    EXPECT_FALSE(window->isVisible());
}

// A port that is not a number is refused before any connection, and the connection stays untested.
TEST_F(SubiektWindowTest, BadPortShowsItsErrorMessage) {
    Open();
    Find<QLineEdit>("Edit2")->setText("abc");
    QString said;
    AnswerNextBox(QMessageBox::Ok, &said);
    QTest::mouseClick(Find<QPushButton>("Button3"), Qt::LeftButton);
    EXPECT_EQ(said, QString::fromUtf8("Nieprawidłowy numer portu IP"));
    EXPECT_FALSE(window->Logic().ConnectionTested());
}

TEST_F(SubiektWindowTest, OkAnsweredNoClosesWithoutReport) {
    Open();
    QString asked;
    QStringList buttons;
    AnswerNextBox(QMessageBox::No, &asked, &buttons);
    QTest::mouseClick(Find<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_EQ(asked, QString::fromUtf8("Nie sprawdzono połączenia. Czy chcesz zapisać te parametry?"));
    // Sorted so that the check does not depend on the order of the box's buttons.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"&Nie", "&Tak"})); // Qt's own Polish texts
    EXPECT_FALSE(window->isVisible());
    // Answering No closes the window without writing a report.
    EXPECT_FALSE(std::filesystem::exists(current.Path() / "Raport.xml"));
}

// Button4 saves the settings and leaves the window open; Button2 writes the interruption report
// and closes it.
TEST_F(SubiektWindowTest, SaveAndCancelWriteTheirFiles) {
    Open();
    Find<QLineEdit>("Edit5")->setText(QString::fromUtf8("Waga żółta"));
    QTest::mouseClick(Find<QPushButton>("Button4"), Qt::LeftButton);
    EXPECT_NE(current.Read("PROG_KOM.CFG").find(std::string("WAGA=\"Waga żółta\""_pl)), std::string::npos);
    EXPECT_TRUE(window->isVisible());
    QTest::mouseClick(Find<QPushButton>("Button2"), Qt::LeftButton);
    EXPECT_NE(current.Read("Raport.xml").find("Przerwano dzialanie programu"), std::string::npos);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SubiektWindowTest, FailuresAreShownByTheGeneralErrorHandler) {
    Open();
    // The current folder vanishes: saving the settings fails.
    std::filesystem::remove_all(current.Path());
    QString title, said;
    CloseNextErrorWindow(&title, &said);
    QTest::mouseClick(Find<QPushButton>("Button4"), Qt::LeftButton);
    EXPECT_EQ(title.toStdString(), "Wystąpił błąd");
    // The message starts with the exception's class in brackets and names the file that failed.
    EXPECT_TRUE(said.startsWith(QString::fromUtf8("[EInOutError] Błąd aplikacji\n"))) << said.toStdString();
    EXPECT_TRUE(said.contains("PROG_KOM.CFG")) << said.toStdString();
    EXPECT_TRUE(window->isVisible());
    // The folder is made again before the fixture's temporary folder is torn down.
    std::filesystem::create_directory(current.Path());
}

// A configuration request fills the fields from the settings file and leaves the window open
// without a report. "lp 1.6" is shown as the entry "LP 1.6", and the name "w" is upper-cased to
// "W".
TEST_F(SubiektWindowTest, ConfigurationRequestFillsTheFieldsAndWaits) {
    current.Write(
        "Prog_kom.cfg",
        "<CAS-POLSKA WAGA=\"w\" MODEL=\"lp 1.6\" IP=\"1.2.3.4\" PORT=\"1\" TIMEOUT=\"2\" RETRY=\"3\"/>");
    current.Write("ster_uni.xml", "<DANE OPERACJA=\"Konfiguracja\"/>");
    Open();
    EXPECT_EQ(Find<QComboBox>("ComboBox1")->currentText(), "LP 1.6");
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), "1.2.3.4");
    EXPECT_EQ(Find<QLineEdit>("Edit5")->text(), "W");
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(std::filesystem::exists(current.Path() / "Raport.xml"));
}

// A send request found at start-up is carried out at once: the runner is started once, the report
// says OK, and the window closes.
TEST_F(SubiektWindowTest, SendRequestClosesTheWindow) {
    current.Write("Prog_kom.cfg", "<CAS-POLSKA IP=\"1.2.3.4\"/>");
    current.Write("ster_uni.xml", std::string("<DANE OPERACJA=\"PRZESYłANIETOWARóW\"></DANE>"_pl));
    Open();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(runner.Calls.size(), 1u);
    EXPECT_NE(current.Read("Raport.xml").find("<Typ>OK</Typ>"), std::string::npos);
}

} // namespace
