/*
 * Drives the exception dialog through the fake toolkit and checks what its window shows. SetUp
 * installs FakeDialogUi, so every dialog builds FakeDialogViews. A test sets a script that presses
 * the form's buttons while a window is modal and snapshots it with Look. After ShowException
 * returns, the test compares those snapshots with expectations. Other tests call ShowSingleError
 * from OnDlgShow, switch the language, move, abort or break the window, drop the toolkit, or
 * install the dialog as the application's exception handler. TearDown undoes the global toolkit,
 * handler and language so that no test leaks state into the next.
 */
#include "base/TMExceptionDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeDialogView.h"
#include "base/ExceptionHandler.h"
#include "base/FmMacErrorDetails.h"
#include "base/Mfierror.h"
#include "platform/Cp1250.h"

using dialog_test::FakeDialogUi;
using dialog_test::FakeDialogView;
using C = TMErrorControl;

namespace {

// An exception whose icon, texts and (for the cut) title the test chooses.
class TestTopic : public EMException {
    VX_CLASS(TestTopic, EMException)
public:
    // The cause is handed to EMException and forms the chain. An empty title means the base class
    // supplies it.
    TestTopic(TMacIcon icon, std::string message, std::string description,
              const std::exception* cause = nullptr, std::string title = {})
        : EMException(cause), icon_(icon), message_(std::move(message)), description_(std::move(description)),
          title_(std::move(title)) {
        FixMessage();
    }
    TMacIcon MacIcon() const override { return icon_; }
    // Only LongTextsAreCut passes a title, to check the caption cut; every other topic gets the
    // base title for its icon.
    std::string MacTitle() const override { return title_.empty() ? EMException::MacTitle() : title_; }
    std::string MacMessage() const override { return message_; }
    std::string MacDescription() const override { return description_; }
    std::unique_ptr<EMException> Clone() const override {
        // The copy gets a null cause, so a cloned topic carries no chain of its own.
        return std::make_unique<TestTopic>(icon_, message_, description_, nullptr, title_);
    }

private:
    TMacIcon icon_;
    // Held by value, so the texts outlive the caller's strings.
    std::string message_, description_, title_;
};

std::string Pl(std::string_view cp1250Text) {
    // Hands the bytes back unchanged. The window texts are compared after cp1250::ToUtf8, never
    // through this.
    return std::string(cp1250Text);
}

// What the window shows at one moment.
struct Shown {
    std::int32_t Index;
    std::string Caption, Message, Description, DetailsCaption;
    TMErrorImage Image;
    bool DescriptionVisible, PreviousVisible, PreviousEnabled, NextVisible, NextEnabled;
    int ClientHeight;
    // Defaulted equality compares every field, so one EXPECT_EQ checks the whole window state.
    bool operator==(const Shown&) const = default;
};

Shown Look(const FakeDialogView& v) {
    // The index comes from the form, not the view. Texts are turned from cp1250 into UTF-8 so
    // expectations can be written as plain UTF-8 literals.
    return {v.Form.TopicIndex(),
            cp1250::ToUtf8(v.Caption),
            cp1250::ToUtf8(v.Text(C::Message)),
            cp1250::ToUtf8(v.Text(C::Description)),
            cp1250::ToUtf8(v.Text(C::DetailsButton)),
            v.Image,
            v.IsVisible(C::Description),
            v.IsVisible(C::PreviousButton),
            v.IsEnabled(C::PreviousButton),
            v.IsVisible(C::NextButton),
            v.IsEnabled(C::NextButton),
            v.ClientHeight};
}

// gtest finds this by argument-dependent lookup in the same namespace and uses it to print a
// mismatching Shown, instead of raw bytes.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << "{topic " << s.Index << ", \"" << s.Caption << "\", \"" << s.Message << "\", \"" << s.Description
        << "\", details button \"" << s.DetailsCaption << "\", image " << static_cast<int>(s.Image)
        << ", description " << s.DescriptionVisible << ", previous " << s.PreviousVisible << "/"
        << s.PreviousEnabled << ", next " << s.NextVisible << "/" << s.NextEnabled << ", height "
        << s.ClientHeight << "}";
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Language 0 gives the Polish captions the expectations are written in; the old value is
        // restored in TearDown.
        savedLanguage_ = EMException::Language;
        EMException::Language = 0;
        InstallExceptionDialogUi(&ui);
    }
    void TearDown() override {
        // The toolkit is uninstalled first, then any handler a test left installed through
        // SetUsed, so later tests start with neither.
        InstallExceptionDialogUi(nullptr);
        RemoveApplicationExceptionHandler();
        EMException::Language = savedLanguage_;
    }

    // A chain of three: a stop, a warning and a question, outermost first.
    TestTopic inner{micQuestion, Pl("Najgłębsza przyczyna"_pl), "opis 2"};
    // Members are built in declaration order, so inner exists before middle takes its address, and
    // middle before outer.
    TestTopic middle{micWarning, Pl("Środkowy błąd"_pl), "opis 1", &inner};
    TestTopic outer{micError, Pl("Zewnętrzny błąd"_pl), "opis 0", &middle};

    FakeDialogUi ui;

private:
    std::int32_t savedLanguage_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Stepping through a chain

TEST_F(DialogTest, SteppingThroughAChainOfThree) {
    // None takes only a snapshot; the other presses call the matching form click first.
    enum Press { None, Details, Previous, Next };
    struct Step {
        Press press;
        Shown expected;
    };
    // Expected captions, in UTF-8, for a stop topic and for the warning and question topics.
    const std::string stop = "Wystąpił błąd", warning = "Uwaga";
    const std::string details = "&Szczegóły", noDetails = "Bez &szczegółów";
    using I = TMErrorImage;
    // clang-format off
    const Step steps[] = {
        // Compact: the outermost message only.
        {None,     {0, stop,    "Zewnętrzny błąd",      "opis 0", details,   I::Stop,        false, false, false, false, false, 104}},
        {Details,  {0, stop,    "Zewnętrzny błąd",      "opis 0", noDetails, I::Stop,        true,  true,  true,  true,  false, 297}},
        {Previous, {1, warning, "Środkowy błąd",        "opis 1", noDetails, I::Exclamation, true,  true,  true,  true,  true,  297}},
        {Previous, {2, warning, "Najgłębsza przyczyna", "opis 2", noDetails, I::Question,    true,  true,  false, true,  true,  297}},
        {Next,     {1, warning, "Środkowy błąd",        "opis 1", noDetails, I::Exclamation, true,  true,  true,  true,  true,  297}},
        // Closing the details goes back to the outermost; reopening starts there.
        {Details,  {0, stop,    "Zewnętrzny błąd",      "opis 0", details,   I::Stop,        false, false, false, false, false, 104}},
        {Details,  {0, stop,    "Zewnętrzny błąd",      "opis 0", noDetails, I::Stop,        true,  true,  true,  true,  false, 297}},
    };
    // clang-format on
    std::vector<Shown> seen;
    // All steps run inside one modal window, so the form keeps its state from press to press. The
    // three presses are exclusive, so each step performs at most one click.
    ui.Script = [&](FakeDialogView& v) {
        for (const Step& step : steps) {
            if (step.press == Details) v.Form.DetailsClick();
            if (step.press == Previous) v.Form.PreviousClick();
            if (step.press == Next) v.Form.NextClick();
            seen.push_back(Look(v));
        }
        // Checked after stepping, so the button texts are the ones left once details were closed
        // and reopened.
        EXPECT_EQ(v.Text(C::OkButton), "&OK");
        EXPECT_EQ(cp1250::ToUtf8(v.Text(C::PreviousButton)), "&Poprzedni");
        EXPECT_EQ(cp1250::ToUtf8(v.Text(C::NextButton)), "&Następny");
        EXPECT_FALSE(v.Closed);
        // OkClick must close the window through the view, which the fake records in Closed.
        v.Form.OkClick();
        EXPECT_TRUE(v.Closed);
    };
    TMExceptionDialog dialog;
    dialog.ShowException(&outer);
    // ASSERT stops here if the script never ran, instead of comparing empty snapshots.
    ASSERT_EQ(seen.size(), std::size(steps));
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], steps[i].expected) << "step " << i;
    // Once the window is gone the dialog holds no current exception.
    EXPECT_EQ(dialog.CurrentException(), nullptr); // gone with the window
}

// The fake starts with focus on Message, so the first OkButton shows the dialog chose it. After
// two Previous clicks the index is 2 and Previous is disabled, so focus moves to Next. Two Next
// clicks bring it back to 0 and disable Next, so focus moves to Previous.
TEST_F(DialogTest, TheKeyboardFocusLeavesAButtonThatBecomesDisabled) {
    std::vector<C> focus;
    ui.Script = [&](FakeDialogView& v) {
        focus.push_back(v.Focus);
        v.Form.DetailsClick();
        v.Form.PreviousClick();
        focus.push_back(v.Focus); // the previous button stays enabled: no move
        v.Form.PreviousClick();
        focus.push_back(v.Focus);
        v.Form.NextClick();
        v.Form.NextClick();
        focus.push_back(v.Focus);
    };
    TMExceptionDialog().ShowException(&outer);
    EXPECT_EQ(focus, (std::vector<C>{C::OkButton, C::OkButton, C::NextButton, C::PreviousButton}));
}

TEST_F(DialogTest, ASingleTopicOpensItsDescriptionWithoutSteppingButtons) {
    // A lone exception with no cause, so the chain has exactly one topic.
    EMFolderDlgError lone(601);
    std::vector<Shown> seen;
    ui.Script = [&](FakeDialogView& v) {
        v.Form.DetailsClick();
        seen.push_back(Look(v));
        v.Form.PreviousClick(); // not reachable by the user; the topic source keeps the index in range
        seen.push_back(Look(v));
    };
    TMExceptionDialog().ShowException(&lone);
    // The message text carries the class tag and number in front of the message.
    const Shown expected{0,
                         "Wystąpił błąd",
                         "[FDLG/601] Błąd okna wyboru foldera",
                         "Błąd inicjalizacji biblioteki shell",
                         "Bez &szczegółów",
                         TMErrorImage::Stop,
                         true,
                         false,
                         false,
                         false,
                         false,
                         257};
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], expected);
    EXPECT_EQ(seen[1], expected);
}

// With SingleDetails the causes are joined into the outermost description. Each cause is added
// after "\r\n###\r\n" as [title], message and (description), and the stepping buttons stay hidden.
TEST_F(DialogTest, SingleDetailsShowsTheWholeChainInOneDescription) {
    std::vector<Shown> seen;
    ui.Script = [&](FakeDialogView& v) {
        v.Form.DetailsClick();
        seen.push_back(Look(v));
    };
    TMExceptionDialog dialog;
    dialog.SingleDetails = true;
    dialog.ShowException(&outer);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (Shown{0, "Wystąpił błąd", "Zewnętrzny błąd",
                              "opis 0\r\n###\r\n[Uwaga]\r\nŚrodkowy błąd\r\n(opis 1)"
                              "\r\n###\r\n[Uwaga]\r\nNajgłębsza przyczyna\r\n(opis 2)",
                              "Bez &szczegółów", TMErrorImage::Stop, true, false, false, false, false, 257}));
}

// ---------------------------------------------------------------------------------------------
// The topic source

TEST_F(DialogTest, TheTopicSourceKeepsTheIndexInRangeAndSetsTheFlags) {
    // The index is what goes in, corrected is what ShowSingleError leaves in it, and flags is what
    // it reports.
    struct Case {
        bool single;
        std::int32_t index, corrected;
        std::uint32_t flags;
    };
    // For the three-chain, index 0 has only a cause, 2 has only an effect, and 1 has both. The
    // icon bits come from that topic: warning sets bit 0, question bit 4, and the stop icon sets
    // none.
    const std::uint32_t cause = mtfHasCause, effect = mtfHasEffect;
    const std::uint32_t warn = mtfIconBit0, question = mtfIconBit4;
    // Out-of-range indices are clamped: -5 becomes 0 and 9 becomes 2, the innermost. In single
    // mode any index becomes 0 with no flags at all.
    const Case cases[] = {
        {false, -5, 0, cause},
        {false, 0, 0, cause},
        {false, 1, 1, cause | effect | warn},
        {false, 2, 2, effect | question},
        {false, 9, 2, effect | question},
        {true, 2, 0, 0},
        {true, -1, 0, 0},
    };
    TMExceptionDialog dialog;
    // ShowSingleError is called here because the exception is current only while ShowException
    // runs. Setting show to false keeps any window from opening.
    dialog.OnDlgShow = [&](TObject*, int&, int&, const EMException*, bool& show) {
        for (const Case& c : cases) {
            dialog.SingleDetails = c.single;
            std::int32_t index = c.index;
            std::string title, description, message;
            // Starting from all ones shows the call overwrites the flags rather than adding bits
            // to them.
            std::uint32_t flags = 0xFFFFFFFF;
            dialog.ShowSingleError(index, title, flags, description, message);
            EXPECT_EQ(index, c.corrected) << c.index;
            EXPECT_EQ(flags, c.flags) << c.index << (c.single ? " single" : "");
        }
        show = false;
    };
    dialog.ShowException(&outer);

    // Without a current exception only the flags are set.
    std::int32_t index = 3;
    std::string title = "t", description = "d", message = "m";
    std::uint32_t flags = 7;
    dialog.ShowSingleError(index, title, flags, description, message);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(title + description + message, "tdm");
}

TEST_F(DialogTest, TheIconKindSelectsTheImage) {
    struct Case {
        TMacIcon icon;
        std::uint32_t bits;
        TMErrorImage image;
    };
    // An icon value outside the known four reports no icon bits and falls back to the stop image.
    const Case cases[] = {{micError, 0, TMErrorImage::Stop},
                          {micWarning, mtfIconBit0, TMErrorImage::Exclamation},
                          {micInformation, mtfIconBit0 | mtfIconBit4, TMErrorImage::Information},
                          {micQuestion, mtfIconBit4, TMErrorImage::Question},
                          {static_cast<TMacIcon>(7), 0, TMErrorImage::Stop}};
    for (const Case& c : cases) {
        TestTopic topic(c.icon, "m", "d");
        TMExceptionDialog dialog;
        std::uint32_t flags = 0;
        // Starting at None makes a window that never opened show up as a mismatch.
        TMErrorImage image = TMErrorImage::None;
        ui.Script = [&](FakeDialogView& v) { image = v.Image; };
        // The flags are read through OnDlgShow while the topic is current; the image is read from
        // the window itself.
        dialog.OnDlgShow = [&](TObject*, int&, int&, const EMException*, bool&) {
            std::int32_t index = 0;
            std::string t, d, m;
            dialog.ShowSingleError(index, t, flags, d, m);
        };
        dialog.ShowException(&topic);
        EXPECT_EQ(flags, c.bits) << int(c.icon);
        EXPECT_EQ(image, c.image) << int(c.icon);
    }
    // Bits 8 and 12 are icon bits too: with any of them no image matches.
    EXPECT_EQ(ImageForFlags(mtfIconBit8), TMErrorImage::None);
    EXPECT_EQ(ImageForFlags(mtfIconBit0 | mtfIconBit12), TMErrorImage::None);
    // The cause and effect bits do not affect the choice of image; only the icon bits do.
    EXPECT_EQ(ImageForFlags(mtfHasCause | mtfHasEffect | mtfIconBit4), TMErrorImage::Question);
}

TEST_F(DialogTest, LongTextsAreCut) {
    // Each text is longer than its cap: the title is cut to 256, the message to 1024 and the
    // description to 8192.
    const std::string longTitle(300, 'T'), longMessage(2000, 'M'), longDescription(9000, 'D');
    TestTopic cause(micError, "przyczyna", std::string(9000, 'c'));
    TestTopic topic(micError, longMessage, longDescription, &cause, longTitle);
    struct Seen {
        std::string caption, message, description;
    } plain, single;
    ui.Script = [&](FakeDialogView& v) { plain = {v.Caption, v.Text(C::Message), v.Text(C::Description)}; };
    TMExceptionDialog dialog;
    dialog.ShowException(&topic);
    EXPECT_EQ(plain.caption, longTitle.substr(0, 256));
    EXPECT_EQ(plain.message, longMessage.substr(0, 1024));
    EXPECT_EQ(plain.description, longDescription.substr(0, 8192));

    // The joined description of all causes is cut as a whole.
    TestTopic shortTopic(micError, Pl("krótki"_pl), std::string(100, 'd'), &cause);
    ui.Script = [&](FakeDialogView& v) { single = {v.Caption, v.Text(C::Message), v.Text(C::Description)}; };
    dialog.SingleDetails = true;
    dialog.ShowException(&shortTopic);
    // The joined text is the 100-character description, the separator, the cause's bracketed
    // default title, its message and "\r\n(". The cut then falls inside the cause's 9000 'c'
    // description, so the closing parenthesis never appears.
    const std::string joined =
        std::string(100, 'd') + "\r\n###\r\n[" + Pl("Wystąpił błąd"_pl) + "]\r\nprzyczyna\r\n(";
    ASSERT_EQ(single.description.size(), 8192u);
    EXPECT_EQ(single.description.substr(0, joined.size()), joined);
    EXPECT_EQ(single.description.substr(joined.size()), std::string(8192 - joined.size(), 'c'));
}

// ---------------------------------------------------------------------------------------------
// Languages and captions

TEST_F(DialogTest, EnglishCaptionsAndTitlesWithLanguageOne) {
    // Language 1 switches both the button captions and the exception titles to English.
    EMException::Language = 1;
    EMToolsError inner1(4, "");
    // The caption "Warning" below is what this file error chain shows, not the stop caption.
    EMFileError e(nullptr, 104, &inner1);
    std::vector<std::string> seen;
    ui.Script = [&](FakeDialogView& v) {
        seen.push_back(v.Caption);
        seen.push_back(v.Text(C::DetailsButton));
        v.Form.DetailsClick();
        seen.push_back(v.Text(C::DetailsButton));
        seen.push_back(v.Text(C::PreviousButton));
        seen.push_back(v.Text(C::NextButton));
        seen.push_back(v.Text(C::OkButton));
    };
    TMExceptionDialog().ShowException(&e);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Warning", "&Details", "No &details", "&Previous", "&Next", "&OK"}));

    // Language 2 is Polish, like 0.
    EMException::Language = 2;
    // Language 2 must give the very same caption list as 0.
    EXPECT_EQ(TFmMacErrorDetails::DefaultCaptions(2), TFmMacErrorDetails::DefaultCaptions(0));
    EXPECT_EQ(cp1250::ToUtf8(TFmMacErrorDetails::DefaultCaptions(0)[mecDetails]), "&Szczegóły");
}

TEST_F(DialogTest, AShortCaptionListIsFilledWithTheEnglishTexts) {
    std::vector<std::string> captions;
    std::string detailsCaption;
    ui.Script = [&](FakeDialogView& v) {
        // Only two captions are given. The remaining entries are filled from the English defaults
        // even though the language is 0.
        v.Form.SetCaptions({"Tak", "Pokaż"});
        captions = v.Form.Captions();
        v.Form.DetailsClick();
        detailsCaption = v.Text(C::DetailsButton);
    };
    TMExceptionDialog().ShowException(&outer);
    EXPECT_EQ(captions, (std::vector<std::string>{"Tak", "Pokaż", "No &details", "&Previous", "&Next"}));
    // The third entry is the text the details button takes once details are open.
    EXPECT_EQ(detailsCaption, "No &details");
}

// ---------------------------------------------------------------------------------------------
// Showing: centre, OnDlgShow, aborts, failures

TEST_F(DialogTest, TheWindowIsCentredOnTheScreenOrWhereOnDlgShowSays) {
    // Odd sizes check the centre uses integer halves: 1281/2 is 640 and 1025/2 is 512.
    ui.Width = 1281;
    ui.Height = 1025;
    const int width = kErrorWindowClientWidth + dialog_test::kFrameWidth;
    // The height before any details are opened, because placement happens when the window is
    // built.
    const int height = kErrorWindowClientHeight + dialog_test::kFrameHeight; // as built
    std::vector<std::pair<int, int>> at;
    ui.Script = [&](FakeDialogView& v) { at.emplace_back(v.Left, v.Top); };
    TMExceptionDialog dialog;
    // The first show has no OnDlgShow, so the window is centred on the screen.
    dialog.ShowException(&outer);
    std::vector<std::pair<int, int>> centres;
    // OnDlgShow receives the screen centre in x and y and may change it. The dialog then places
    // the window's centre at the point it returns, here 100 and 50.
    dialog.OnDlgShow = [&](TObject* sender, int& x, int& y, const EMException* e, bool& show) {
        EXPECT_EQ(sender, &dialog);
        EXPECT_EQ(e, dialog.CurrentException());
        // For an exception that was not aborted, show starts out true.
        EXPECT_TRUE(show);
        centres.emplace_back(x, y);
        x = 100;
        y = 50;
    };
    dialog.ShowException(&outer);
    EXPECT_EQ(centres, (std::vector<std::pair<int, int>>{{640, 512}}));
    EXPECT_EQ(at, (std::vector<std::pair<int, int>>{{640 - width / 2, 512 - height / 2},
                                                    {100 - width / 2, 50 - height / 2}}));
}

TEST_F(DialogTest, AnAbortedExceptionShowsOnlyWhenOnDlgShowAsksForIt) {
    EAbort abort("przerwano");
    TMExceptionDialog dialog;
    std::vector<bool> offered;
    std::string message;
    ui.Script = [&](FakeDialogView& v) { message = cp1250::ToUtf8(v.Text(C::Message)); };
    // With no handler an aborted exception opens no window at all.
    dialog.ShowException(&abort);
    EXPECT_EQ(ui.Created, 0);

    // For an aborted exception show starts false; the handler must set it true for a window to
    // open.
    dialog.OnDlgShow = [&](TObject*, int&, int&, const EMException* e, bool& show) {
        offered.push_back(show);
        EXPECT_TRUE(e->Aborted);
        show = true;
    };
    dialog.ShowException(&abort);
    EXPECT_EQ(offered, std::vector<bool>{false});
    EXPECT_EQ(ui.Created, 1);
    // An EAbort is not an EMException, so its message is prefixed with the unknown-exception text.
    EXPECT_EQ(message, "Nieznany wyjątek\r\nprzerwano");

    // And OnDlgShow may hide an ordinary one.
    dialog.OnDlgShow = [](TObject*, int&, int&, const EMException*, bool& show) { show = false; };
    dialog.ShowException(&outer);
    EXPECT_EQ(ui.Created, 1);
}

TEST_F(DialogTest, NothingEscapesShowException) {
    TMExceptionDialog dialog;
    // CreateView throws before it counts, so Created stays at 0.
    ui.FailToCreate = true;
    EXPECT_NO_THROW(dialog.ShowException(&outer));
    ui.FailToCreate = false;
    // A throwing OnDlgShow must be swallowed too, and no window opens.
    dialog.OnDlgShow = [](TObject*, int&, int&, const EMException*, bool&) { throw std::runtime_error("x"); };
    EXPECT_NO_THROW(dialog.ShowException(&outer));
    EXPECT_EQ(ui.Created, 0);
    // Even after a failure the current exception is cleared.
    EXPECT_EQ(dialog.CurrentException(), nullptr);
}

TEST_F(DialogTest, AFailureShownWhileTheWindowIsOpenLeavesItsExceptionAlone) {
    TMExceptionDialog dialog;
    std::vector<std::string> messages;
    EMFolderDlgError nested(602);
    ui.Script = [&](FakeDialogView& v) {
        // Only the first window's script opens a second one. That window's script sees Created at
        // 2 and does not open another.
        if (ui.Created == 1) dialog.ShowException(&nested); // a second window on top
        v.Form.DetailsClick();
        messages.push_back(cp1250::ToUtf8(v.Text(C::Message)));
    };
    dialog.ShowException(&outer);
    // The inner window finishes first, so its message is recorded first. The outer window still
    // shows its own exception after the inner one has closed.
    EXPECT_EQ(messages, (std::vector<std::string>{"[FDLG/602] Błąd okna wyboru foldera", "Zewnętrzny błąd"}));
}

// With no toolkit the whole chain goes to stderr. Each topic is written as its bracketed title,
// message and description, one per line with "\n".
TEST_F(DialogTest, WithoutAToolkitTheChainGoesToTheErrorOutput) {
    InstallExceptionDialogUi(nullptr);
    ::testing::internal::CaptureStderr();
    TMExceptionDialog().ShowException(&outer);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[Wystąpił błąd]\nZewnętrzny błąd\nopis 0\n[Uwaga]\nŚrodkowy błąd\nopis 1\n"
              "[Uwaga]\nNajgłębsza przyczyna\nopis 2\n");
}

// ---------------------------------------------------------------------------------------------
// The application's general exception handler

TEST_F(DialogTest, AsTheGeneralHandlerItShowsWhatShowExceptionNowGets) {
    std::vector<std::string> shown;
    ui.Script = [&](FakeDialogView& v) { shown.push_back(cp1250::ToUtf8(v.Text(C::Message))); };
    TMExceptionDialog dialog, other;
    EXPECT_FALSE(dialog.GetUsed());
    // SetUsed(true) installs this dialog as the application's handler. GetUsed reports it for that
    // dialog only.
    dialog.SetUsed(true);
    EXPECT_TRUE(dialog.GetUsed());
    EXPECT_FALSE(other.GetUsed());
    dialog.SingleDetails = true; // the installed dialog's settings are the ones used
    std::vector<std::uint32_t> flagsSeen;
    // Index 1 is asked for, but with SingleDetails the flags still come back as 0.
    dialog.OnDlgShow = [&](TObject*, int&, int&, const EMException*, bool&) {
        std::int32_t index = 1;
        std::string t, d, m;
        std::uint32_t flags = 0;
        dialog.ShowSingleError(index, t, flags, d, m);
        flagsSeen.push_back(flags);
    };
    outer.ShowNow();
    // A plain std::exception is shown with its type name and a generic application error text
    // before its own message.
    std::runtime_error foreign(Pl("zepsuło się"_pl));
    EMException::ShowExceptionNow(&foreign);
    EXPECT_EQ(flagsSeen, (std::vector<std::uint32_t>{0, 0})); // no stepping flags with SingleDetails
    EXPECT_EQ(shown, (std::vector<std::string>{"Zewnętrzny błąd",
                                               "[std::runtime_error] Błąd aplikacji\r\nzepsuło się"}));

    // Uninstalling removes whatever handler is installed.
    other.SetUsed(true);
    EXPECT_FALSE(dialog.GetUsed());
    dialog.SetUsed(false);
    EXPECT_FALSE(IsApplicationExceptionHandlerInstalled());
}

TEST_F(DialogTest, WithoutAHandlerShowExceptionNowOpensADialogOfItsOwn) {
    int windows = 0;
    std::string caption;
    ui.Script = [&](FakeDialogView& v) {
        ++windows;
        caption = cp1250::ToUtf8(v.Caption);
    };
    // With no handler installed, each call opens a window of its own, even for a null exception.
    EMException::ShowExceptionNow(&middle);
    EMException::ShowExceptionNow(nullptr); // an unknown exception
    EXPECT_EQ(windows, 2);
    // The caption of the last window, the one for the null exception.
    EXPECT_EQ(caption, "Wystąpił błąd");
}

TEST_F(DialogTest, ADestroyedDialogLeavesNoHandlerBehind) {
    {
        TMExceptionDialog dialog;
        // Destroying an installed dialog must uninstall it, or a handler would outlive its dialog.
        dialog.SetUsed(true);
    }
    EXPECT_FALSE(IsApplicationExceptionHandlerInstalled());
    // Another's handler stays when a dialog that is not installed goes.
    TMExceptionDialog installed;
    installed.SetUsed(true);
    { TMExceptionDialog bystander; }
    EXPECT_TRUE(installed.GetUsed());
    // The handler still works, so ShowNow goes through the installed dialog without throwing.
    EXPECT_NO_THROW(outer.ShowNow());
}

} // namespace
