/*
 * Builds the settings window in Qt and routes every edit, click and key to the TFrmSubiekt held in
 * logic_, which answers through the SubiektView methods here. The panel rows come from kRows and
 * the button bar from a table of member-function handlers. The constructor installs dialogUi_ and
 * marks errorDialog_ used, and the destructor undoes both. A one-shot timer gives the logic its
 * start-up tick once the event loop runs.
 */
#include "SubiektWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "QtText.h"
#include "base/Exception.h"
#include "base/Macerror.h"
#include "bridge/PanelColours.h"

using bridge::SettingsField;

namespace {

// One row of the settings panel: the field it edits, the object name its control gets and the
// label shown to its left.
struct FieldRow {
    SettingsField Field;
    const char* Control;
    std::string_view Label;
};

// Rows in display order, top to bottom. Only the Model row becomes a combo box; each other row
// becomes a line edit.
const FieldRow kRows[] = {
    {SettingsField::Model, "ComboBox1", "MODEL..."}, {SettingsField::Name, "Edit5", "Nazwa"},
    {SettingsField::IpAddress, "Edit1", "IP"},       {SettingsField::Port, "Edit2", "Port"},
    {SettingsField::Timeout, "Edit3", "TimeOut"},    {SettingsField::Retry, "Edit4", "Retry"},
};

} // namespace

SubiektWindow::SubiektWindow(bridge::ProgramRunner& runner, bridge::CasPrtcLibrary& casprtc,
                             bridge::BridgeFolders folders, QWidget* parent)
    : QWidget(parent) {
    setObjectName("FrmSubiekt");
    setWindowTitle(ToQt("Konfiguracja wagi CAS"));

    settingsPanel_ = new QFrame(this);
    settingsPanel_->setObjectName("SettingsPanel");
    settingsPanel_->setFrameShape(QFrame::StyledPanel);
    settingsPanel_->setFrameShadow(QFrame::Sunken);
    innerPanel_ = new QFrame(settingsPanel_);
    innerPanel_->setObjectName("Panel");
    innerPanel_->setAutoFillBackground(true);

    // A default-constructed ScaleSettings supplies each field's starting text, read by field as
    // defaults[row.Field].
    const bridge::ScaleSettings defaults;
    auto* form = new QFormLayout(innerPanel_);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const FieldRow& row : kRows) {
        QWidget* control = nullptr;
        if (row.Field == SettingsField::Model) {
            model_ = new QComboBox(innerPanel_);
            model_->setEditable(true);
            // NoInsert keeps typed text out of the list, so the entries stay exactly kModelEntries
            // and picked_ indexes into them.
            model_->setInsertPolicy(QComboBox::NoInsert);
            for (std::string_view entry : bridge::kModelEntries) model_->addItem(ToQt(entry));
            // Only the edit text is set and no entry is picked, so picked_ stays -1 until the user
            // activates an entry.
            model_->setEditText(ToQt(defaults.Model));
            // Picking an entry selects it; typing leaves no entry picked.
            connect(model_, &QComboBox::activated, this, [this](int index) {
                picked_ = index;
                logic_->ComboBox1Change();
            });
            // textEdited fires for typing only, so SetFieldText's setEditText neither resets
            // picked_ nor runs ComboBox1Change.
            connect(model_->lineEdit(), &QLineEdit::textEdited, this, [this] {
                picked_ = -1;
                logic_->ComboBox1Change();
            });
            control = model_;
        } else {
            auto* edit = new QLineEdit(ToQt(defaults[row.Field]), innerPanel_);
            connect(edit, &QLineEdit::textEdited, this, [this] { logic_->ComboBox1Change(); });
            // edits_ is indexed by field; the Model slot stays null, and Edit() reaches the model
            // through the combo's line edit instead.
            edits_[static_cast<std::size_t>(row.Field)] = edit;
            control = edit;
        }
        control->setObjectName(row.Control);
        control->setMinimumWidth(180);
        form->addRow(new QLabel(ToQt(row.Label), innerPanel_), control);
    }
    auto* panelLayout = new QVBoxLayout(settingsPanel_);
    panelLayout->addWidget(innerPanel_);

    auto* bar = new QHBoxLayout;
    struct ButtonRow {
        const char* Name;
        std::string_view Caption;
        void (bridge::TFrmSubiekt::*Handler)();
    };
    const ButtonRow buttons[] = {{"Button1", "OK", &bridge::TFrmSubiekt::Button1Click},
                                 {"Button3", "Test Połączenia"_pl, &bridge::TFrmSubiekt::Button3Click},
                                 {"Button4", "Zapisz Ustawienia", &bridge::TFrmSubiekt::Button4Click},
                                 {"Button2", "Anuluj", &bridge::TFrmSubiekt::Button2Click}};
    for (const ButtonRow& b : buttons) {
        auto* button = new QPushButton(ToQt(b.Caption), this);
        button->setObjectName(b.Name);
        // The handler is copied into the lambda because the buttons array is local and is gone
        // when the clicks arrive.
        auto handler = b.Handler;
        // logic_ is read at click time, so the lambda works even though logic_ is only created
        // further down.
        connect(button, &QPushButton::clicked, this, [this, handler] { (logic_.get()->*handler)(); });
        bar->addWidget(button);
        // OK and Anuluj are recorded by their handlers for keyPressEvent's Enter and Esc.
        if (handler == &bridge::TFrmSubiekt::Button1Click) okButton_ = button;
        if (handler == &bridge::TFrmSubiekt::Button2Click) cancelButton_ = button;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(settingsPanel_, 1);
    layout->addLayout(bar);
    // SetFixedSize pins the window to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The application's general error handler: what ends an operation is shown in the error
    // details dialog, as every unexpected failure of the program.
    InstallExceptionDialogUi(&dialogUi_);
    errorDialog_.SetUsed(true);

    // This window is passed twice because it implements both SubiektView and GeneralErrorHandler.
    logic_ = std::make_unique<bridge::TFrmSubiekt>(*this, *this, runner, casprtc, std::move(folders));
    SetPanelColour(bridge::PanelColour::ButtonFace);

    // The start-up timer: its one tick comes once the window is shown and events flow.
    timer_.setSingleShot(true);
    // Single shot with a 1 ms interval: the tick can only be delivered once app.exec runs the
    // event loop.
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &SubiektWindow::TimerTick);
    timer_.start();
}

SubiektWindow::~SubiektWindow() {
    // The controls outlive this part of the window while the base class tears them down; what
    // they signal then (a combo box losing its line edit) must not reach the handlers here.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
    // The used mark is cleared only when it is still set.
    if (errorDialog_.GetUsed()) errorDialog_.SetUsed(false);
    // Uninstalls only if dialogUi_ is still the installed one, so a UI installed afterwards is
    // left in place; dialogUi_ is a member and dies with this window.
    if (ExceptionDialogUi() == &dialogUi_) InstallExceptionDialogUi(nullptr);
}

void SubiektWindow::keyPressEvent(QKeyEvent* event) {
    // The fields leave Enter and Esc to the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With the focus in a field, the cast gives null and Enter presses OK.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused ? focused : okButton_)->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cancelButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SubiektWindow::TimerTick() {
    logic_->TimerTick();
    // close() goes through closeEvent and FormCloseQuery, as the close box does; isVisible skips
    // the close when the tick has already closed the window.
    if (closeAfterTimer_ && isVisible()) close();
}

QLineEdit* SubiektWindow::Edit(SettingsField field) const {
    // For Model the combo's line edit is read, so typed text is returned even when no entry is
    // picked.
    return field == SettingsField::Model ? model_->lineEdit() : edits_[static_cast<std::size_t>(field)];
}

std::string SubiektWindow::FieldText(SettingsField field) const {
    return FromQt(Edit(field)->text());
}

void SubiektWindow::SetFieldText(SettingsField field, const std::string& text) {
    if (field == SettingsField::Model)
        model_->setEditText(ToQt(text));
    else
        Edit(field)->setText(ToQt(text));
}

void SubiektWindow::ShowSettingsPanel() {
    settingsPanel_->show();
}

namespace {
// Qt channels run from 0 to 255, so they fit in uint8_t.
bridge::Rgb ToRgb(const QColor& c) {
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue())};
}
} // namespace

void SubiektWindow::SetPanelColour(bridge::PanelColour colour) {
    const bridge::Rgb blue = bridge::kBluePanel;
    const QColor background = colour == bridge::PanelColour::Blue ? QColor(blue.Red, blue.Green, blue.Blue)
                                                                  : palette().color(QPalette::Button);
    // The labels take the panel's text colour: on blue the window's own would not read.
    const bridge::Rgb text =
        bridge::ReadableTextColour(ToRgb(background), ToRgb(palette().color(QPalette::WindowText)));
    // Only Window and WindowText change in a copy of the inner panel's palette; autoFillBackground
    // set in the constructor makes the Window colour paint.
    QPalette p = innerPanel_->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, QColor(text.Red, text.Green, text.Blue));
    innerPanel_->setPalette(p);
}

bool SubiektWindow::AskYesNo(const std::string& question) {
    // Only Yes gives true; any other result of the box gives false.
    return QMessageBox::warning(this, windowTitle(), ToQt(question), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void SubiektWindow::ShowError(const std::string& message) {
    QMessageBox::critical(this, windowTitle(), ToQt(message), QMessageBox::Ok);
}

void SubiektWindow::ShowMessage(const std::string& message) {
    QMessageBox::information(this, windowTitle(), ToQt(message), QMessageBox::Ok);
}

void SubiektWindow::ShowException(const std::exception& error) {
    EMException::ShowExceptionNow(&error);
}

void SubiektWindow::BeginWait() {
    // Qt stacks override cursors, so each BeginWait needs its own EndWait to restore the cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void SubiektWindow::EndWait() {
    QApplication::restoreOverrideCursor();
}

void SubiektWindow::KeepAlive() {
    // Paints and timers still run, while key presses and clicks wait, so the user cannot start
    // anything else during a long operation.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SubiektWindow::closeEvent(QCloseEvent* event) {
    // Every close, from the close box, from Close() or after the timer, asks FormCloseQuery;
    // ignoring the event keeps the window open.
    if (logic_->FormCloseQuery())
        event->accept();
    else
        event->ignore();
}
