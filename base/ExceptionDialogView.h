#pragma once
/// \file
/// The error details window as the dialog's logic sees it. A toolkit installs a
/// TMExceptionDialogUi (Qt in pondero on Linux, Win32 inside vxlumo.dll) that builds windows;
/// TFmMacErrorDetails drives them. Without an installed one the dialog writes to the error output,
/// so that the library itself stays free of any toolkit.
///
/// Texts are Windows-1250; line ends in the message and the description are CR LF. Sizes and
/// positions are pixels. The layout is fixed: every view builds it from ErrorControlLayout().
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Export.h"

class TFmMacErrorDetails;

/// The window's controls that the logic addresses.
enum class TMErrorControl : std::uint8_t {
    Message,        ///< read-only memo without border, the window's colour
    OkButton,       ///< default and cancel button: Enter and Escape press it
    PreviousButton, ///< steps to the cause
    NextButton,     ///< steps back to the effect
    DetailsButton,  ///< opens and closes the description
    Description,    ///< read-only memo with a vertical scroll bar
};
inline constexpr int kErrorControlCount = 6; ///< The number of controls.

/// The four icon pictures (the platform's standard icons at 32 x 32); at most one shows.
enum class TMErrorImage : std::uint8_t {
    Stop,        ///< The error icon.
    Exclamation, ///< The warning icon.
    Information, ///< The information icon.
    Question,    ///< The question icon.
    None         ///< No icon.
};

/// A control's place in the window.
struct TMErrorBounds {
    ///@{
    /** Left, top, width and height in client pixels. */
    int Left, Top, Width, Height; ///< client coordinates
    ///@}
};

/// A control of the window: where it is and how it looks when built.
struct TMErrorControlLayout {
    TMErrorControl Control;   ///< Which control.
    const char* Name;         ///< a stable name: Qt's object name, a Win32 test's handle
    TMErrorBounds Bounds;     ///< Its place in the client area.
    bool TabStop;             ///< Tab reaches it.
    int TabOrder;             ///< position in the tab order, from 1; 0 for the message memo
    std::string_view Caption; ///< the caption a button has when built; empty for the memos
    std::string_view Hint;    ///< the tooltip; Polish in both languages; empty for the memos
};

/// The controls' layout, indexed by the control's number.
VXLUMO_API const TMErrorControlLayout& ErrorControlLayout(TMErrorControl control);

/// The window: dialog border, system-menu icon only (no minimise or maximise box), not scaled,
/// button-face colour, font Arial of 12 pixels (height -12) in the Central European character
/// set (238), window-text colour.
inline constexpr int kErrorWindowClientWidth = 355;
inline constexpr int kErrorWindowClientHeight = 297;             ///< when built, before the first refresh
inline constexpr TMErrorBounds kErrorImageBounds{8, 16, 32, 32}; ///< Where the icon shows.
inline constexpr std::string_view kErrorFontName = "Arial";      ///< The window's font.
inline constexpr int kErrorFontHeight = -12;                     ///< negative: the character height in pixels
inline constexpr int kErrorFontCharset = 238;                    ///< Central European.
/// The window's caption when built, before the first refresh gives the topic's title.
VXLUMO_API std::string_view ErrorWindowCaption();

/// One window. The logic owns it and destroys it after ShowModal has returned.
class VXLUMO_API TMExceptionDialogView {
public:
    virtual ~TMExceptionDialogView();

    /// The window's title, Windows-1250.
    virtual void SetCaption(const std::string& text) = 0;
    /// A button's caption (with its & accelerator) or a memo's text.
    virtual void SetText(TMErrorControl control, const std::string& text) = 0;
    virtual void SetVisible(TMErrorControl control, bool visible) = 0; ///< Shows or hides a control.
    virtual void SetEnabled(TMErrorControl control, bool enabled) = 0; ///< Enables or greys a control.
    /// Shows exactly this image and hides the others; None hides all four.
    virtual void SetImage(TMErrorImage image) = 0;
    /// The client width stays 355; the window's frame grows or shrinks around the client area.
    virtual void SetClientHeight(int height) = 0;
    /// The window's outer size, frame included.
    virtual int Width() const = 0;
    virtual int Height() const = 0; ///< \copydoc Width
    /// The outer frame's top left corner, in screen pixels.
    virtual void SetPosition(int left, int top) = 0;
    virtual void SetFocus(TMErrorControl control) = 0; ///< Gives a control the keyboard focus.
    /// Shows the window modally, owned by the application's window; returns when it is closed
    /// (by Close, its close box or Alt+F4). Clicks go to the form given to CreateView:
    /// OK (also Enter and Escape) to OkClick, the others to their Click handlers.
    virtual void ShowModal() = 0;
    /// Ends ShowModal.
    virtual void Close() = 0;
};

/// What a toolkit installs: the screen's size and a maker of windows.
class VXLUMO_API TMExceptionDialogUi {
public:
    virtual ~TMExceptionDialogUi();

    virtual int ScreenWidth() const = 0;  ///< The screen's width in pixels.
    virtual int ScreenHeight() const = 0; ///< The screen's height in pixels.
    /// A new hidden window with the fixed layout, wired to the form. May throw: the dialog then
    /// shows nothing.
    virtual std::unique_ptr<TMExceptionDialogView> CreateView(TFmMacErrorDetails& form) = 0;
};

/// Installs the toolkit (none: the dialog writes to the error output). The caller keeps it alive
/// while it is installed. Used from the user interface thread only.
VXLUMO_API void InstallExceptionDialogUi(TMExceptionDialogUi* ui);
/// The installed toolkit, or null.
VXLUMO_API TMExceptionDialogUi* ExceptionDialogUi();
