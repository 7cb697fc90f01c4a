/*
 * Checks what the home page says about preparing the library, and that its controls reach the
 * host. A table of cases starts from one healthy baseline, changes a few inputs, mounts the page,
 * opens the drawer and compares which lines are on show, their wording and the header's summary. A
 * second fixture keeps a page mounted and feeds it new inputs to test buttons, the progress bar,
 * an unknown skip reason and the handling of engine text.
 */
#include "home_page_fixture.h"

#include "support/app_log_capture.h"
#include "support/task_runner.h"

#include <QLabel>
#include <QProgressBar>

#include <functional>
#include <utility>

namespace {

// Every line and control the preparation block may show.
const QStringList kBodyKeys = {
    QStringLiteral("home-processing-gave-up"),       QStringLiteral("home-processing-halted"),
    QStringLiteral("home-scheduler-progress"),       QStringLiteral("home-processing-phase"),
    QStringLiteral("home-processing-bar"),           QStringLiteral("home-processing-eta"),
    QStringLiteral("home-processing-eta-estimate"),  QStringLiteral("home-processing-stopped"),
    QStringLiteral("home-coverage-readiness"),       QStringLiteral("home-processing-skipped"),
    QStringLiteral("home-coverage-main-only"),       QStringLiteral("home-gpu-redo-pending"),
    QStringLiteral("home-coverage-fast-start"),      QStringLiteral("home-process-now"),
    QStringLiteral("home-stop-processing"),          QStringLiteral("home-process-now-paused"),
    QStringLiteral("home-process-now-note"),         QStringLiteral("home-process-now-unavailable"),
};

// One state of the page and all that should be seen in it. The printer below is found through this
// type's namespace, so the two have to stay together.
struct CoverageCase {
    // Also used as the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Changes the growing() baseline in place; whatever it leaves alone keeps the baseline or
    // default value.
    std::function<void(HomeDashboardPageInputs&)> given;
    // Has to be complete: a body key not listed here is expected to be off the screen.
    QStringList shown;
    // May name parts that are not body keys, such as the title inside the halted block. Each key
    // has to belong to a label or a button, as the test reads the text through one of the two.
    QList<std::pair<QString, QString>> texts;  // key, text on show
    QString summary;
};

// A connected, healthy host whose library is still growing. Readiness is left unknown, so a case
// that adds nothing shows the checking line.
HomeDashboardPageInputs growing()
{
    HomeDashboardPageInputs in;
    in.lifecycle = HomeLifecycle::growing;
    in.connectionStatus = QStringLiteral("connected");
    in.healthText = QStringLiteral("healthy");
    return in;
}

// Marks the counts as known. The gap the page reports is the difference: 10 songs with 7 ready
// leaves 3.
void readiness(HomeDashboardPageInputs& in, qint64 total, qint64 mixReady)
{
    in.readinessKnown = true;
    in.libraryTotal = total;
    in.mixReady = mixReady;
}

// A pass over the library, as songs done out of songs counted. A total of 0 means that there is no
// pass.
void pass(HomeDashboardPageInputs& in, qint64 done, qint64 total)
{
    in.processingDone = done;
    in.processingTotal = total;
}

QString key(const char* text)
{
    return QString::fromUtf8(text);
}

// A failing case is named, not dumped as bytes.
void PrintTo(const CoverageCase& c, std::ostream* out)
{
    *out << c.name;
}

// The page fixture already is a gtest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class HomeCoverageBodyTest : public HomePageFixture, public ::testing::WithParamInterface<CoverageCase> {};

TEST_P(HomeCoverageBodyTest, ShowsTheLinesThatApplyAndSumsThemUpInTheDrawerHeader)
{
    const CoverageCase& c = GetParam();
    HomeDashboardPageInputs in = growing();
    c.given(in);
    mount(std::move(in));
    // The lines sit in a drawer that starts closed, so it is opened before visibility is checked.
    press(QStringLiteral("pipeline-panel-header-more"));
    ASSERT_TRUE(page->isMoreExpanded());

    // Walks the full key list instead of the case's own, which catches lines that should be absent
    // as well. A new line of the block is covered only once its key is in that list.
    for (const QString& bodyKey : kBodyKeys)
        EXPECT_EQ(shown(bodyKey), c.shown.contains(bodyKey)) << bodyKey.toStdString();
    for (const auto& [textKey, text] : c.texts) {
        const QWidget* widget = find(textKey);
        ASSERT_NE(widget, nullptr) << textKey.toStdString();
        const auto* label = qobject_cast<const QLabel*>(widget);
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        EXPECT_EQ(label ? label->text() : button->text(), text) << textKey.toStdString();
    }
    // The summary is a text of its own, not a copy of a body line: a full library reads "All songs
    // are ready" in the body and "All your songs are ready" here.
    EXPECT_EQ(find<QLabel>(QStringLiteral("pipeline-panel-summary-more"))->text(), c.summary);
}

// Each case sets just the inputs that matter to it. Some set extra inputs on purpose, to show
// which state wins when several apply.
INSTANTIATE_TEST_SUITE_P(
    Home, HomeCoverageBodyTest,
    ::testing::Values(
        CoverageCase{"readiness_not_known", [](HomeDashboardPageInputs&) {},
                     {key("home-coverage-readiness")},
                     {{key("home-coverage-readiness"), key("Checking your library…")}},
                     key("Checking your library…")},
        CoverageCase{"readiness_warming",
                     [](HomeDashboardPageInputs& in) {
                         in.readinessWarming = true;
                         in.libraryTotal = 120;
                         // Starting by hand is allowed, yet no button is expected: until the check
                         // is over the page does not know whether there is anything to prepare.
                         in.canProcessNow = true;
                     },
                     {key("home-coverage-readiness")},
                     {{key("home-coverage-readiness"), key("Checking 120 songs…")}},
                     key("Checking 120 songs…")},
        CoverageCase{"all_ready", [](HomeDashboardPageInputs& in) { readiness(in, 10, 10); },
                     {key("home-coverage-readiness")},
                     {{key("home-coverage-readiness"), key("All songs are ready for mashups.")}},
                     key("All your songs are ready for mashups.")},
        CoverageCase{"gap_startable_by_hand",
                     [](HomeDashboardPageInputs& in) {
                         readiness(in, 10, 7);
                         // This flag brings the button and its note. The next case has a gap too
                         // but leaves the flag unset, and gets the unavailable line in their
                         // place.
                         in.canProcessNow = true;
                     },
                     {key("home-coverage-readiness"), key("home-process-now"), key("home-process-now-note")},
                     {{key("home-coverage-readiness"), key("3 songs still need vocals and an instrumental for mashups.")},
                      {key("home-process-now"), key("Prepare my library for mashups")}},
                     key("3 songs aren't ready for mashups yet.")},
        CoverageCase{"gap_not_startable_here", [](HomeDashboardPageInputs& in) { readiness(in, 10, 9); },
                     {key("home-coverage-readiness"), key("home-process-now-unavailable")},
                     {{key("home-coverage-readiness"), key("1 song still needs vocals and an instrumental for mashups.")}},
                     key("1 song isn't ready for mashups yet.")},
        CoverageCase{"pass_running",
                     [](HomeDashboardPageInputs& in) {
                         pass(in, 5, 12);
                         // 600 seconds are shown as 10 minutes. The estimate flag adds a line of
                         // its own and leaves this wording unchanged.
                         in.etaSeconds = 600;
                         in.etaIsEstimate = true;
                         in.phase = QStringLiteral("transcribing");
                         // Shown as it stands, "song 6 of 12", so the index already counts from
                         // one.
                         in.phaseIndex = 6;
                         in.phaseTotal = 12;
                         in.canProcessNow = true;
                     },
                     {key("home-scheduler-progress"), key("home-processing-phase"), key("home-processing-bar"),
                      key("home-processing-eta"), key("home-processing-eta-estimate"), key("home-process-now"),
                      key("home-stop-processing"), key("home-process-now-note")},
                     {{key("home-scheduler-progress"), key("Preparing now: 5 of 12")},
                      {key("home-processing-phase"), key("Getting the lyrics for song 6 of 12.")},
                      {key("home-processing-eta"), key("About 10 minutes left.")}},
                     key("Preparing 5 of 12.")},
        CoverageCase{"pass_all_done", [](HomeDashboardPageInputs& in) { pass(in, 4, 4); },
                     {key("home-scheduler-progress"), key("home-processing-bar")},
                     {{key("home-scheduler-progress"), key("Preparing now: 4 of 4")}},
                     key("Preparing 4 of 4.")},
        CoverageCase{"pass_paused_for_a_mix",
                     [](HomeDashboardPageInputs& in) {
                         pass(in, 5, 12);
                         // 5400 / 3600 = 1.5, so this length is given in hours where 600 seconds
                         // were given in minutes.
                         in.etaSeconds = 5400;
                         // Both buttons stay on show during a mix; the paused line replaces the
                         // note, and the time left gains a second sentence.
                         in.pausedForMix = true;
                         in.canProcessNow = true;
                     },
                     {key("home-scheduler-progress"), key("home-processing-bar"), key("home-processing-eta"),
                      key("home-process-now"), key("home-stop-processing"), key("home-process-now-paused")},
                     {{key("home-processing-eta"), key("About 1.5 hours left. Paused during a mix.")}},
                     key("Preparing 5 of 12. Paused during a mix.")},
        CoverageCase{"stopped_with_songs_left",
                     [](HomeDashboardPageInputs& in) {
                         pass(in, 9, 12);
                         // Stopping wins over the pass: its counts are still set, but the progress
                         // line, the bar and the stop button go. The counts serve only for the
                         // remainder, 12 - 9 = 3.
                         in.userStopped = true;
                         in.canProcessNow = true;
                     },
                     {key("home-processing-stopped"), key("home-process-now"), key("home-process-now-note")},
                     {{key("home-processing-stopped"),
                       key("You stopped preparing. 3 songs still need it. Press \"Prepare my library for mashups\" to start again.")}},
                     key("Stopped. 3 songs still need preparing.")},
        CoverageCase{"mixing_without_mashups",
                     [](HomeDashboardPageInputs& in) {
                         readiness(in, 10, 4);
                         // The count shown in this posture is this 9, not the 4 songs ready for
                         // mashups.
                         in.mainReady = 9;
                         // This posture outranks most of what is set around it. The pass, the
                         // pending GPU work and the permission to start by hand all have input
                         // here, and none of their lines may appear; the notes on giving up and on
                         // the skipped run stay.
                         in.posture = QStringLiteral("pinned_main_only");
                         in.canProcessNow = true;
                         in.gaveUp = true;
                         in.skippedReason = QStringLiteral("not_idle");
                         in.gpuRedoPending = 2;
                         pass(in, 1, 3);
                     },
                     {key("home-processing-gave-up"), key("home-processing-skipped"), key("home-coverage-main-only")},
                     {{key("home-coverage-main-only"),
                       key("Mix without mashups is on. 9 songs are ready. Turn it off to add vocals from other songs.")},
                      {key("home-processing-skipped"), key("The last run was skipped because this computer was busy.")}},
                     key("Mix without mashups is on. 9 songs are ready.")},
        CoverageCase{"gave_up_with_nothing_pending",
                     [](HomeDashboardPageInputs& in) {
                         // Nothing is left to prepare, 10 - 10 = 0, yet the button is there
                         // because the run gave up. Its text changes to "Try again" to match.
                         readiness(in, 10, 10);
                         in.gaveUp = true;
                         in.canProcessNow = true;
                     },
                     {key("home-processing-gave-up"), key("home-coverage-readiness"), key("home-process-now"),
                      key("home-process-now-note")},
                     {{key("home-process-now"), key("Try again")}},
                     key("All your songs are ready for mashups.")},
        CoverageCase{"halted_without_a_remedy",
                     [](HomeDashboardPageInputs& in) {
                         readiness(in, 10, 10);
                         in.haltCode = QStringLiteral("host_terminal_fault");
                         // A skip reason is set as well, but no skipped line is expected beside
                         // the halted block, which already tells of the same code.
                         in.skippedReason = QStringLiteral("host_terminal_fault");
                     },
                     {key("home-processing-halted"), key("home-coverage-readiness")},
                     {{key("home-processing-halted-title"), key("Preparing stopped on this computer")},
                      {key("home-processing-halted-remedy"),
                       key("This computer can't prepare songs right now. Close Quorbel and open it again, then start "
                           "preparing again.")}},
                     key("Preparing stopped on this computer")},
        CoverageCase{"halted_with_the_engines_remedy",
                     [](HomeDashboardPageInputs& in) {
                         // With a remedy from the engine, its text replaces the page's own advice,
                         // while the summary keeps the page's title. Readiness is unknown here, so
                         // the checking line shows too.
                         in.haltCode = QStringLiteral("gpu_lost");
                         in.haltRemedy = QStringLiteral("Restart the <b>computer</b>.");
                     },
                     {key("home-processing-halted"), key("home-coverage-readiness")},
                     {{key("home-processing-halted-remedy"), key("Restart the <b>computer</b>.")}},
                     key("Preparing stopped on this computer")},
        CoverageCase{"fast_start_with_notes",
                     [](HomeDashboardPageInputs& in) {
                         // The same counts are used both ways: the fast start line gives the 6 of
                         // 10 that are ready, the summary the 10 - 6 = 4 that are not.
                         readiness(in, 10, 6);
                         in.posture = QStringLiteral("fast_start");
                         // Shown in this posture, unlike in the case without mashups.
                         in.gpuRedoPending = 3;
                         in.skippedReason = QStringLiteral("idle_processing_disabled");
                     },
                     {key("home-coverage-readiness"), key("home-processing-skipped"), key("home-gpu-redo-pending"),
                      key("home-coverage-fast-start"), key("home-process-now-unavailable")},
                     {{key("home-coverage-fast-start"),
                       key("6 of 10 songs are ready for mashups. Mixes get richer as more finish.")},
                      {key("home-processing-skipped"),
                       key("The last run was skipped because background preparing is off.")}},
                     key("4 songs aren't ready for mashups yet.")}),
    [](const auto& info) { return std::string(info.param.name); });

class HomeCoverageControlsTest : public HomePageFixture {
protected:
    // Takes the inputs by value, so a test keeps its own copy to change and hand to setInputs() on
    // the same page.
    void mountOpen(HomeDashboardPageInputs in)
    {
        mount(std::move(in));
        press(QStringLiteral("pipeline-panel-header-more"));
    }
};

TEST_F(HomeCoverageControlsTest, TheHandStartButtonsReachTheHostUnlessAMixPlays)
{
    HomeDashboardPageInputs in = growing();
    pass(in, 2, 8);
    in.canProcessNow = true;
    mountOpen(in);
    press(QStringLiteral("home-process-now"));
    press(QStringLiteral("home-stop-processing"));
    EXPECT_EQ(processNow, 1);
    EXPECT_EQ(stopProcessing, 1);

    // Only this flag differs from the inputs mounted above, so the disabled button can have no
    // other cause.
    in.pausedForMix = true;
    page->setInputs(in);
    EXPECT_FALSE(find(QStringLiteral("home-process-now"))->isEnabled());
    press(QStringLiteral("home-process-now"));
    EXPECT_EQ(processNow, 1) << "a disabled button calls nothing";

    in.pausedForMix = false;
    page->setInputs(in);
    EXPECT_TRUE(find(QStringLiteral("home-process-now"))->isEnabled());
}

TEST_F(HomeCoverageControlsTest, TheBarFillsWithTheDoneShareAndStaysEmptyWithoutAPass)
{
    HomeDashboardPageInputs in = growing();
    pass(in, 3, 12);
    mountOpen(in);
    // Kept across both later updates, which relies on the page changing its bar in place instead
    // of building a new one.
    auto* bar = find<QProgressBar>(QStringLiteral("home-processing-bar"));
    // 3 of 12 is 0.25. The share is compared rather than the raw value, so the bar is free to use
    // whatever maximum it likes.
    EXPECT_DOUBLE_EQ(double(bar->value()) / bar->maximum(), 0.25);
    pass(in, 15, 12);
    page->setInputs(in);
    EXPECT_EQ(bar->value(), bar->maximum()) << "more done than counted fills the bar, no further";
    // A total of 0 would make the share a division by zero; without a pass the bar is hidden
    // instead.
    pass(in, 0, 0);
    readiness(in, 10, 10);
    page->setInputs(in);
    EXPECT_FALSE(bar->isVisible()) << "no pass, no bar";
}

TEST_F(HomeCoverageControlsTest, AnUnknownSkipReasonSaysOnlyThatTheRunWasSkippedAndWarns)
{
    // Created before the page is mounted, so a warning written while mounting is captured.
    AppLogCapture log;
    HomeDashboardPageInputs in = growing();
    in.skippedReason = QStringLiteral("solar_flare");
    mountOpen(in);
    EXPECT_EQ(find<QLabel>(QStringLiteral("home-processing-skipped"))->text(), QStringLiteral("The last run was skipped."));
    // The raw code goes to the log and not to the screen, where a guest to such codes would learn
    // nothing from it.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return log.contains(QStringLiteral("[home] library preparation skipped solar_flare")); }))
        << log.lines().join('\n').toStdString();
}

TEST_F(HomeCoverageControlsTest, EngineTextIsShownAsTyped)
{
    HomeDashboardPageInputs in = growing();
    in.haltCode = QStringLiteral("gpu_lost");
    in.haltRemedy = QStringLiteral("Restart the <b>computer</b>.");
    mountOpen(in);
    // The format has to be checked by itself: text() returns the string as it was set, so
    // comparing the text would pass even if the tags were rendered as markup.
    EXPECT_EQ(find<QLabel>(QStringLiteral("home-processing-halted-remedy"))->textFormat(), Qt::PlainText);
}

}  // namespace
