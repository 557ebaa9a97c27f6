#pragma once
/// \file
/// The error details dialog: shows any exception in a small modal window (title, icon, message,
/// and on request its description and the chain of its causes), and can stand as the
/// application's general exception handler. The window is built through the installed toolkit
/// (ExceptionDialogView.h); without one the dialog writes to the error output.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Component.h"
#include "base/ExceptionDialogView.h"
#include "base/Macerror.h"

/// Called before the window is built: may move its centre, and may decide whether it shows
/// (show starts as "not aborted").
using TMDlgShowEvent =
    std::function<void(TObject* sender, int& xCentre, int& yCentre, const EMException* e, bool& show)>;

/// Cut lengths of the texts a topic gives to the window.
inline constexpr std::size_t kErrorTitleMax = 256;
inline constexpr std::size_t kErrorMessageMax = 1024;     ///< \copydoc kErrorTitleMax
inline constexpr std::size_t kErrorDescriptionMax = 8192; ///< \copydoc kErrorTitleMax

/// The error details dialog: shows any exception in a small modal window (title, icon, message,
/// and on request its description and the chain of its causes), in the language of
/// EMException::Language. It can stand as the application's general exception handler (SetUsed).
/// Used from the user interface thread.
class VXLUMO_API TMExceptionDialog : public TComponent {
    VX_CLASS(TMExceptionDialog, TComponent)
public:
    /// A dialog, owned by owner when given; not installed as the handler.
    explicit TMExceptionDialog(TComponent* owner = nullptr);
    /// A dialog still installed as the general handler uninstalls itself.
    ~TMExceptionDialog() override;

    TMDlgShowEvent OnDlgShow; ///< Called before the window is built; empty for none.
    /// All causes in one description instead of stepping through them.
    bool SingleDetails = false;

    /// Shows e (none: an unknown exception) and returns when the user has closed the window.
    /// Nothing escapes it.
    void ShowException(const std::exception* e);
    /// The general exception handler form of ShowException (see SetUsed).
    void ExceptionHandler(TObject* /*sender*/, const std::exception* e) { ShowException(e); }

    /// Whether the application's general exception handler is this dialog's ExceptionHandler.
    bool GetUsed() const;
    /// true installs this dialog as the handler; false removes the installed handler, whichever.
    void SetUsed(bool value);

    /// The topic source of the window: the topic's title (at most 256 characters), flags,
    /// description (8192) and message (1024). Without a current exception only flags = 0.
    void ShowSingleError(std::int32_t& index, std::string& title, std::uint32_t& flags,
                         std::string& description, std::string& message) const;

    /// The exception being shown; only during ShowException.
    const EMException* CurrentException() const { return current_.get(); }

private:
    void ShowWindow(TMExceptionDialogUi& ui, int xCentre, int yCentre);

    std::unique_ptr<EMException> current_;
};
