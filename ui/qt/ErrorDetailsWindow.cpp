/*
 * Qt view of the error-details form: the dialog lays out its icons, memos and buttons from the
 * shared layout tables and hands every button click and close to the TFmMacErrorDetails form. The
 * form then drives the dialog back through SetText, SetVisible, SetEnabled, SetImage,
 * SetClientHeight and SetFocus. QtExceptionDialogUi creates the dialog over the active window and
 * reports the primary screen's size.
 */
#include "ErrorDetailsWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "QtText.h"
#include "base/FmMacErrorDetails.h"

namespace {

// Converts the text with ToQt and turns Windows "\r\n" line ends into "\n" for the memo.
QString MemoText(const std::string& cp1250Text) {
    QString text = ToQt(cp1250Text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QRect Rect(const TMErrorBounds& b) {
    return QRect(b.Left, b.Top, b.Width, b.Height);
}

} // namespace

// The window hints give a title, system menu and close button only, with no minimise or maximise;
// the size is fixed.
ErrorDetailsWindow::ErrorDetailsWindow(TFmMacErrorDetails& form, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      form_(form) {
    setObjectName("FmMacErrorDetails");
    setWindowTitle(ToQt(ErrorWindowCaption()));
    setModal(true);
    QFont font(ToQt(kErrorFontName));
    font.setPixelSize(-kErrorFontHeight);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    QPalette colours = palette();
    // The window background takes the button colour; its text takes the application's text colour.
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    colours.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    setPalette(colours);
    setAutoFillBackground(true);
    setFixedSize(kErrorWindowClientWidth, kErrorWindowClientHeight);

    // SetImage shows the label whose index equals the TMErrorImage value, so this order has to
    // follow that enum's.
    const std::pair<const char*, QStyle::StandardPixmap> icons[] = {
        {"StopImage", QStyle::SP_MessageBoxCritical},
        {"ExclamationImage", QStyle::SP_MessageBoxWarning},
        {"InformationImage", QStyle::SP_MessageBoxInformation},
        {"QuestionImage", QStyle::SP_MessageBoxQuestion}};
    for (std::size_t i = 0; i < images_.size(); ++i) {
        auto* image = new QLabel(this);
        image->setObjectName(icons[i].first);
        image->setGeometry(Rect(kErrorImageBounds));
        // All labels share one position; SetImage keeps only one visible at a time.
        image->setPixmap(style()->standardIcon(icons[i].second, nullptr, this).pixmap(32, 32));
        image->setAttribute(Qt::WA_TranslucentBackground);
        images_[i] = image;
    }

    // controls_ is filled at the index of each TMErrorControl value, one widget per control.
    for (int i = 0; i < kErrorControlCount; ++i) {
        const TMErrorControlLayout& layout = ErrorControlLayout(static_cast<TMErrorControl>(i));
        QWidget* widget = nullptr;
        // The message memo is made to look like a label: no frame, no scroll bars, transparent, no
        // margin. The description memo always shows its vertical scroll bar.
        if (layout.Control == TMErrorControl::Message || layout.Control == TMErrorControl::Description) {
            auto* memo = new QPlainTextEdit(this);
            memo->setReadOnly(true);
            // Memos take no keyboard focus but can still be selected with the mouse.
            memo->setFocusPolicy(Qt::NoFocus);
            memo->setTextInteractionFlags(Qt::TextSelectableByMouse);
            if (layout.Control == TMErrorControl::Message) {
                memo->setFrameShape(QFrame::NoFrame);
                memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                memo->viewport()->setAutoFillBackground(false);
                memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
                memo->document()->setDocumentMargin(0);
            } else {
                memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            }
            widget = memo;
        } else {
            auto* button = new QPushButton(ToQt(layout.Caption), this);
            button->setToolTip(ToQt(layout.Hint));
            button->setFocusPolicy(Qt::StrongFocus);
            // Any button control that is not OK, previous or next is treated as the details
            // button.
            void (TFmMacErrorDetails::*click)() = nullptr;
            switch (layout.Control) {
            case TMErrorControl::OkButton:
                click = &TFmMacErrorDetails::OkClick;
                // The default button answers the Enter key.
                button->setDefault(true);
                break;
            case TMErrorControl::PreviousButton:
                click = &TFmMacErrorDetails::PreviousClick;
                break;
            case TMErrorControl::NextButton:
                click = &TFmMacErrorDetails::NextClick;
                break;
            default:
                click = &TFmMacErrorDetails::DetailsClick;
                break;
            }
            connect(button, &QPushButton::clicked, this, [this, click] { (form_.*click)(); });
            widget = button;
        }
        widget->setObjectName(layout.Name);
        widget->setGeometry(Rect(layout.Bounds));
        controls_[static_cast<std::size_t>(i)] = widget;
    }
    // The tab order: OK, previous, next, details.
    QWidget* ordered[kErrorControlCount] = {};
    for (int i = 0; i < kErrorControlCount; ++i) {
        const TMErrorControlLayout& layout = ErrorControlLayout(static_cast<TMErrorControl>(i));
        if (layout.TabStop) ordered[layout.TabOrder] = controls_[static_cast<std::size_t>(i)];
    }
    for (int i = 1; i + 1 < kErrorControlCount && ordered[i + 1]; ++i)
        setTabOrder(ordered[i], ordered[i + 1]);
}

void ErrorDetailsWindow::SetCaption(const std::string& text) {
    setWindowTitle(ToQt(text));
}

// The kind of widget decides what the text becomes: memo contents with "\n" line ends, or a button
// caption.
void ErrorDetailsWindow::SetText(TMErrorControl control, const std::string& text) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Control(control)))
        memo->setPlainText(MemoText(text));
    else if (auto* button = qobject_cast<QPushButton*>(Control(control)))
        button->setText(ToQt(text));
}

void ErrorDetailsWindow::SetVisible(TMErrorControl control, bool visible) {
    Control(control)->setVisible(visible);
}

void ErrorDetailsWindow::SetEnabled(TMErrorControl control, bool enabled) {
    Control(control)->setEnabled(enabled);
}

// Shows the one label whose index matches image; a value outside the range hides them all.
void ErrorDetailsWindow::SetImage(TMErrorImage image) {
    for (std::size_t i = 0; i < images_.size(); ++i)
        images_[i]->setVisible(static_cast<std::size_t>(image) == i);
}

// Only the height changes; the width stays the shared fixed width.
void ErrorDetailsWindow::SetClientHeight(int height) {
    setFixedSize(kErrorWindowClientWidth, height);
}

void ErrorDetailsWindow::SetFocus(TMErrorControl control) {
    Control(control)->setFocus(Qt::OtherFocusReason);
}

// Escape and the close button act as an OK click, so the form closes the dialog its own way.
void ErrorDetailsWindow::reject() {
    form_.OkClick();
}

// Gives 0 for both dimensions when there is no primary screen.
int QtExceptionDialogUi::ScreenWidth() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

int QtExceptionDialogUi::ScreenHeight() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

// With no active window the parent is null and the dialog is a top-level window.
std::unique_ptr<TMExceptionDialogView> QtExceptionDialogUi::CreateView(TFmMacErrorDetails& form) {
    return std::make_unique<ErrorDetailsWindow>(form, QApplication::activeWindow());
}
