/*
 * Holds the error details window's state apart from any toolkit and pushes it to the view the
 * constructor gets from the UI. Start resets to topic 0 with the description closed. Each click
 * handler changes topicIndex_ or details_ and then calls Refresh. Refresh asks the topic source
 * for that topic and derives from its flags the icon, which stepping buttons show and are enabled,
 * and the client height. Start pads the captions to five lines because Refresh indexes them
 * directly.
 */
#include "base/FmMacErrorDetails.h"

#include <array>
#include <string_view>

#include "platform/Cp1250.h"

namespace {

constexpr std::array<std::string_view, kErrorCaptionCount> kEnglishCaptions = {
    "&OK", "&Details", "No &details", "&Previous", "&Next"};

} // namespace

TMErrorImage ImageForFlags(std::uint32_t flags) {
    // Only the four icon bits count: flags 0x00100011 mask to bits 0 and 4 and give Information,
    // while bit 8 alone gives None.
    switch (flags & (mtfIconBit0 | mtfIconBit4 | mtfIconBit8 | mtfIconBit12)) {
    case 0:
        return TMErrorImage::Stop;
    case mtfIconBit0:
        return TMErrorImage::Exclamation;
    case mtfIconBit0 | mtfIconBit4:
        return TMErrorImage::Information;
    case mtfIconBit4:
        return TMErrorImage::Question;
    default:
        return TMErrorImage::None;
    }
}

TFmMacErrorDetails::TFmMacErrorDetails(TMExceptionDialogUi& ui) : view_(ui.CreateView(*this)) {}

TFmMacErrorDetails::~TFmMacErrorDetails() = default;

std::vector<std::string> TFmMacErrorDetails::DefaultCaptions(std::int32_t language) {
    if (language == 1) return {kEnglishCaptions.begin(), kEnglishCaptions.end()};
    return {"&OK", std::string("&Szczegóły"_pl), std::string("Bez &szczegółów"_pl), "&Poprzedni",
            std::string("&Następny"_pl)};
}

void TFmMacErrorDetails::CentreOn(int x, int y) {
    view_->SetPosition(x - view_->Width() / 2, y - view_->Height() / 2);
}

void TFmMacErrorDetails::SetCaptions(std::vector<std::string> lines) {
    // A short list is padded with the English caption at each missing index, so three Polish lines
    // get the English Previous and Next; lines beyond five are kept.
    for (std::size_t i = lines.size(); i < kEnglishCaptions.size(); ++i)
        lines.emplace_back(kEnglishCaptions[i]);
    captions_ = std::move(lines);
}

void TFmMacErrorDetails::Start() {
    // A list never set is empty here and is filled with all English lines, since Refresh reads up
    // to mecNext.
    if (captions_.size() < kEnglishCaptions.size()) SetCaptions(std::move(captions_));
    topicIndex_ = 0;
    details_ = false;
    Refresh();
    view_->SetFocus(TMErrorControl::OkButton);
}

void TFmMacErrorDetails::ShowModal() {
    view_->ShowModal();
}

void TFmMacErrorDetails::OkClick() {
    view_->Close();
}

void TFmMacErrorDetails::PreviousClick() {
    // Causes sit at higher indices, with 0 being the exception itself, so stepping to the cause
    // increments and stepping back to the effect decrements.
    ++topicIndex_;
    Refresh();
    // At the innermost cause the button just pressed is disabled; the keyboard focus must not
    // stay on a disabled button.
    if (!previousEnabled_)
        view_->SetFocus(nextEnabled_ ? TMErrorControl::NextButton : TMErrorControl::OkButton);
}

void TFmMacErrorDetails::NextClick() {
    --topicIndex_;
    Refresh();
    if (!nextEnabled_)
        view_->SetFocus(previousEnabled_ ? TMErrorControl::PreviousButton : TMErrorControl::OkButton);
}

void TFmMacErrorDetails::DetailsClick() {
    details_ = !details_;
    Refresh();
}

void TFmMacErrorDetails::Refresh() {
    using C = TMErrorControl;
    // With the description closed only topic 0 is shown, so closing details returns to the
    // exception.
    if (!details_) topicIndex_ = 0;

    std::string title, description, message;
    std::uint32_t flags = 0;
    // The index goes by reference, so the source may change topicIndex_. Without a source, flags
    // stay 0: the Stop icon and no stepping buttons.
    if (topics_) topics_(topicIndex_, title, flags, description, message);
    view_->SetCaption(title);
    view_->SetText(C::Message, message);
    view_->SetText(C::Description, description);
    view_->SetImage(ImageForFlags(flags));

    view_->SetText(C::OkButton, captions_[mecOk]);
    view_->SetText(C::PreviousButton, captions_[mecPrevious]);
    view_->SetText(C::NextButton, captions_[mecNext]);

    // The stepping buttons appear only with the description open and a cause or effect present,
    // and each is enabled by its own bit. A topic with only mtfHasEffect shows Previous disabled.
    const bool stepping = details_ && (flags & (mtfHasCause | mtfHasEffect)) != 0;
    previousEnabled_ = stepping && (flags & mtfHasCause) != 0;
    nextEnabled_ = stepping && (flags & mtfHasEffect) != 0;
    view_->SetVisible(C::PreviousButton, stepping);
    view_->SetEnabled(C::PreviousButton, previousEnabled_);
    view_->SetVisible(C::NextButton, stepping);
    view_->SetEnabled(C::NextButton, nextEnabled_);
    view_->SetVisible(C::Description, details_);
    view_->SetText(C::DetailsButton, captions_[details_ ? mecNoDetails : mecDetails]);

    const TMErrorBounds& memo = ErrorControlLayout(C::Description).Bounds;
    const TMErrorBounds& previous = ErrorControlLayout(C::PreviousButton).Bounds;
    // Closed, the height ends at the description's top, hiding it. Open, it reaches 8 below the
    // lowest control shown, which is the stepping buttons when present.
    if (!details_)
        view_->SetClientHeight(memo.Top);
    else if (stepping)
        view_->SetClientHeight(previous.Top + previous.Height + 8);
    else
        view_->SetClientHeight(memo.Top + memo.Height + 8);
}
