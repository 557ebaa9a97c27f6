/*
 * Shows an exception in a modal details window, or as text on the error output when no toolkit UI
 * is installed, and can install itself as the application's exception handler. ShowException
 * converts the exception to an EMException held in current_, lets OnDlgShow move the centre and
 * change the show decision, then opens the window. The window pulls each topic back through
 * ShowSingleError, which reads current_, so current_ must stay set for as long as the window is
 * open.
 */
#include "base/TMExceptionDialog.h"

#include <cstdio>
#include <utility>

#include "base/ExceptionHandler.h"
#include "base/FmMacErrorDetails.h"
#include "platform/Cp1250.h"

namespace {

// Keeps at most max bytes; shorter text is left as it is.
void Cut(std::string& text, std::size_t max) {
    if (text.size() > max) text.resize(max);
}

// Without a window: title, message and description of every topic on the error output, as
// UTF-8, so that the library needs no toolkit.
void WriteToErrorOutput(const EMException& e) {
    std::string text;
    for (int i = 0; i < e.GetTopicCount(); ++i) {
        const EMException* topic = e.GetTopics(i);
        text += "[" + topic->GetTitle() + "]\n" + topic->Message() + "\n";
        std::string description = topic->GetDescription();
        if (!description.empty()) text += description + "\n";
    }
    // Topics are gathered in Windows-1250 and converted to UTF-8 once, at the end.
    std::string utf8 = cp1250::ToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
}

} // namespace

TMExceptionDialog::TMExceptionDialog(TComponent* owner) : TComponent(owner) {}

TMExceptionDialog::~TMExceptionDialog() {
    // A handler left installed would call a dialog that is gone.
    if (GetUsed()) SetUsed(false);
}

void TMExceptionDialog::ShowException(const std::exception* e) {
    // A failure shown while this dialog's window is open (from the window's own event loop) gets
    // a window of its own; the open one keeps its exception.
    std::unique_ptr<EMException> outer = std::move(current_);
    // The try covers the conversion, OnDlgShow and the window, so a failure in any of them still
    // reaches the restore of outer below.
    try {
        current_ = EMException::ToEMException(e);
        TMExceptionDialogUi* ui = ExceptionDialogUi();
        // Without a UI the centre is (0, 0), and it only reaches OnDlgShow.
        int xCentre = ui ? ui->ScreenWidth() / 2 : 0;
        int yCentre = ui ? ui->ScreenHeight() / 2 : 0;
        // An aborted exception starts hidden, but OnDlgShow may still set show to true.
        bool show = !current_->Aborted;
        if (OnDlgShow) OnDlgShow(this, xCentre, yCentre, current_.get(), show);
        if (show) {
            if (ui)
                ShowWindow(*ui, xCentre, yCentre);
            else
                WriteToErrorOutput(*current_);
        }
    } catch (...) {
        // Showing an error must never raise another.
    }
    // Restoring outer also frees the exception just shown, so after an outermost call
    // CurrentException is null again.
    current_ = std::move(outer);
}

void TMExceptionDialog::ShowWindow(TMExceptionDialogUi& ui, int xCentre, int yCentre) {
    std::vector<std::string> captions = TFmMacErrorDetails::DefaultCaptions(EMException::Language);
    TFmMacErrorDetails form(ui);
    form.CentreOn(xCentre, yCentre);
    form.SetCaptions(std::move(captions));
    // The form pulls topics through this callback; ShowModal returns only after the window is
    // closed, and current_ is still set until then.
    form.SetTopicSource(
        [this](std::int32_t& index, std::string& title, std::uint32_t& flags, std::string& description,
               std::string& message) { ShowSingleError(index, title, flags, description, message); });
    form.Start();
    form.ShowModal();
}

bool TMExceptionDialog::GetUsed() const {
    // An installed handler alone is not enough, because it may belong to another owner.
    return IsApplicationExceptionHandlerInstalled() && ApplicationExceptionHandlerOwner() == this;
}

void TMExceptionDialog::SetUsed(bool value) {
    if (value)
        InstallApplicationExceptionHandler(
            [this](TObject* sender, const std::exception* e) { ExceptionHandler(sender, e); }, this);
    else
        RemoveApplicationExceptionHandler();
}

void TMExceptionDialog::ShowSingleError(std::int32_t& index, std::string& title, std::uint32_t& flags,
                                        std::string& description, std::string& message) const {
    flags = 0;
    if (!current_) return;
    const std::int32_t count = current_->GetTopicCount();
    // With three topics an index of 5 becomes 2 and -1 becomes 0; with SingleDetails the index is
    // always 0.
    if (SingleDetails || index < 0)
        index = 0;
    else if (index > count - 1)
        index = count - 1;
    // The flags tell the window which steps exist: with three topics, topic 0 gets only
    // mtfHasCause, topic 2 only mtfHasEffect, and a single topic gets neither.
    if (!SingleDetails && count > 1) {
        if (index > 0) flags |= mtfHasEffect;
        if (index < count - 1) flags |= mtfHasCause;
    }

    const EMException* topic = current_->GetTopics(index);
    // Each icon kind sets its own combination of the two icon bits; any other kind leaves both
    // clear.
    switch (topic->MacIcon()) {
    case micWarning:
        flags |= mtfIconBit0;
        break;
    case micInformation:
        flags |= mtfIconBit0 | mtfIconBit4;
        break;
    case micQuestion:
        flags |= mtfIconBit4;
        break;
    default:
        break;
    }
    title = topic->GetTitle();
    message = topic->Message();
    description = topic->GetDescription();
    // Causes from topic 1 on are appended to topic 0's description, each after a ### separator
    // line.
    if (SingleDetails)
        for (std::int32_t i = 1; i < count; ++i) {
            const EMException* cause = current_->GetTopics(i);
            description += "\r\n###\r\n[" + cause->GetTitle() + "]\r\n" + cause->Message() + "\r\n(" +
                           cause->GetDescription() + ")";
        }
    // The cut comes after the causes are joined, so the description limit covers the whole joined
    // text.
    Cut(title, kErrorTitleMax);
    Cut(message, kErrorMessageMax);
    Cut(description, kErrorDescriptionMax);
}
