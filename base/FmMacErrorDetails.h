#pragma once
/// \file
/// The error details window's behaviour, apart from any toolkit: which topic shows, which buttons
/// show and are enabled, the client height and the icon. The view (ExceptionDialogView.h) only
/// paints what it is told and forwards the clicks here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/ExceptionDialogView.h"

/// The topic source the window calls back: the topic index (in out: the source may correct it),
/// then title, flags, description and message of that topic.
using TMTopicSource = std::function<void(std::int32_t& index, std::string& title, std::uint32_t& flags,
                                         std::string& description, std::string& message)>;

/// Bits of the topic flags.
enum : std::uint32_t {
    mtfIconBit0 = 1u << 0,   ///< with mtfIconBit4: the icon kind (see ImageForFlags)
    mtfIconBit4 = 1u << 4,   ///< with mtfIconBit0: the icon kind
    mtfIconBit8 = 1u << 8,   ///< not set by the library; any of these two shows no icon
    mtfIconBit12 = 1u << 12, ///< with mtfIconBit8: shows no icon
    mtfHasCause = 1u << 20,  ///< there is a deeper cause: the previous button is enabled
    mtfHasEffect = 1u << 24, ///< there is an outer effect: the next button is enabled
};

/// The image the icon bits select: none set = stop, bit 0 = exclamation, bits 0 and 4 =
/// information, bit 4 = question, any other combination (bits 8 and 12 included) none.
VXLUMO_API TMErrorImage ImageForFlags(std::uint32_t flags);

/// Lines of the caption list.
enum TMErrorCaption : int {
    mecOk,        ///< The OK button.
    mecDetails,   ///< The details button while the description is closed.
    mecNoDetails, ///< The details button while it is open.
    mecPrevious,  ///< The button that steps to the cause.
    mecNext       ///< The button that steps back to the effect.
};
inline constexpr int kErrorCaptionCount = 5; ///< Lines of the caption list.

/// The client heights: compact (message only), with the description, with the stepping buttons.
inline constexpr int kErrorHeightCompact = 104;
inline constexpr int kErrorHeightDescription = 257; ///< \copydoc kErrorHeightCompact
inline constexpr int kErrorHeightStepping = 297;    ///< \copydoc kErrorHeightCompact

/// The logic of the error details window, apart from any toolkit: it steps through the topics
/// (an exception and its causes) that its topic source gives, opens and closes the description,
/// and sets the view's texts, buttons, icon and height. Testable through a fake view.
class VXLUMO_API TFmMacErrorDetails {
public:
    /// Builds the window through ui (hidden, layout as built). May throw what the toolkit throws.
    explicit TFmMacErrorDetails(TMExceptionDialogUi& ui);
    ~TFmMacErrorDetails();                                             ///< Destroys the window.
    TFmMacErrorDetails(const TFmMacErrorDetails&) = delete;            ///< Not copyable.
    TFmMacErrorDetails& operator=(const TFmMacErrorDetails&) = delete; ///< Not copyable.

    /// The caption list for a language: 1 English, any other value Polish.
    static std::vector<std::string> DefaultCaptions(std::int32_t language);

    /// Places the window so that its centre is (x, y): left = x - width / 2, top = y - height / 2.
    void CentreOn(int x, int y);
    /// The caption list; missing lines (fewer than five) are filled with the English texts.
    void SetCaptions(std::vector<std::string> lines);
    /// The caption list, indexed by TMErrorCaption.
    const std::vector<std::string>& Captions() const { return captions_; }
    /// Where the topics come from (TMExceptionDialog::ShowSingleError for the dialog).
    void SetTopicSource(TMTopicSource source) { topics_ = std::move(source); }

    /// Topic 0, details closed, refreshed: the window as it first shows.
    void Start();
    /// Shows the window modally; returns when it is closed.
    void ShowModal();

    /// OK (also Enter and Escape): closes the window.
    void OkClick();
    /// Steps to the cause of the topic shown.
    void PreviousClick();
    /// Steps back to the outer effect.
    void NextClick();
    /// Opens or closes the description.
    void DetailsClick();

    std::int32_t TopicIndex() const {
        return topicIndex_;
    }                                                ///< The topic shown: 0 the exception, 1 its cause, ...
    bool Details() const { return details_; }        ///< The description is open.
    TMExceptionDialogView& View() { return *view_; } ///< The window, owned by the form.

private:
    void Refresh();

    std::unique_ptr<TMExceptionDialogView> view_;
    std::vector<std::string> captions_;
    TMTopicSource topics_;
    std::int32_t topicIndex_ = 0;
    bool details_ = false;
    bool previousEnabled_ = false;
    bool nextEnabled_ = false;
};
