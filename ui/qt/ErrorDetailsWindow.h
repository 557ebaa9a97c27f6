#pragma once
// The error details window on Linux: a Qt dialog with the fixed layout of the library's error
// window. It only paints what TFmMacErrorDetails tells it and hands the clicks back.
#include <QDialog>
#include <array>

#include "base/ExceptionDialogView.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class ErrorDetailsWindow : public QDialog, public TMExceptionDialogView {
    Q_OBJECT
public:
    ErrorDetailsWindow(TFmMacErrorDetails& form, QWidget* parent);

    void SetCaption(const std::string& text) override;
    void SetText(TMErrorControl control, const std::string& text) override;
    void SetVisible(TMErrorControl control, bool visible) override;
    void SetEnabled(TMErrorControl control, bool enabled) override;
    void SetImage(TMErrorImage image) override;
    void SetClientHeight(int height) override;
    int Width() const override { return frameGeometry().width(); }
    int Height() const override { return frameGeometry().height(); }
    void SetPosition(int left, int top) override { move(left, top); }
    void SetFocus(TMErrorControl control) override;
    void ShowModal() override { exec(); }
    void Close() override { QDialog::done(QDialog::Rejected); }

    // Escape and the close box press OK.
    void reject() override;

private:
    QWidget* Control(TMErrorControl control) const { return controls_[static_cast<std::size_t>(control)]; }

    TFmMacErrorDetails& form_;
    std::array<QWidget*, kErrorControlCount> controls_{};
    std::array<QLabel*, 4> images_{};
};

// Installed by pondero: every error details dialog of the process opens an ErrorDetailsWindow,
// owned by the active window.
class QtExceptionDialogUi : public TMExceptionDialogUi {
public:
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    std::unique_ptr<TMExceptionDialogView> CreateView(TFmMacErrorDetails& form) override;
};
