/*
 * Holds the error window's fixed control table and the one process-wide toolkit pointer.
 * ErrorControlLayout looks a control up by its enumerator's number, and InstallExceptionDialogUi
 * fills the slot that ExceptionDialogUi reads.
 */
#include "base/ExceptionDialogView.h"

#include <array>

#include "platform/Cp1250.h"

namespace {

using C = TMErrorControl;

// Entries must stay in the enumerator order of TMErrorControl, since lookup indexes by that
// number.
const std::array<TMErrorControlLayout, kErrorControlCount> kLayout = {{
    {C::Message, "MessageMemo", {48, 8, 297, 49}, false, 0, {}, {}},
    {C::OkButton, "OkButton", {48, 64, 97, 33}, true, 1, "&OK", "Wyjście"_pl},
    {C::PreviousButton,
     "PreviousButton",
     {48, 256, 113, 33},
     true,
     2,
     "&Poprzedni",
     "Przyczyna tego zdarzenia"},
    {C::NextButton, "NextButton", {192, 256, 113, 33}, true, 3, "&Następny"_pl, "Skutek tego zdarzenia"},
    {C::DetailsButton,
     "DetailsButton",
     {176, 64, 129, 33},
     true,
     4,
     "Bez &szczegółów"_pl,
     "Pokaż / ukryj opis zdarzenia"_pl},
    {C::Description, "DescriptionMemo", {8, 104, 337, 145}, false, 5, {}, {}},
}};

TMExceptionDialogUi* g_ui = nullptr;

} // namespace

const TMErrorControlLayout& ErrorControlLayout(TMErrorControl control) {
    // Unchecked index: control must be one of the six enumerators.
    return kLayout[static_cast<std::size_t>(control)];
}

std::string_view ErrorWindowCaption() {
    return "Wystąpił błąd"_pl;
}

TMExceptionDialogView::~TMExceptionDialogView() = default;
TMExceptionDialogUi::~TMExceptionDialogUi() = default;

void InstallExceptionDialogUi(TMExceptionDialogUi* ui) {
    // Replaces any earlier toolkit; null uninstalls it.
    g_ui = ui;
}

TMExceptionDialogUi* ExceptionDialogUi() {
    return g_ui;
}
