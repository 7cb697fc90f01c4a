/*
 * Drives the onboarding wizard without an engine and checks what a user would see and press. Each
 * test opens a wizard on the fixture's fakes, publishes a state, and reads back visible widgets by
 * key or by exact text; clicks come out as entries in `scans` or as counters. Published values
 * take effect before publish() returns, so checks follow directly. Delays run on a virtual clock
 * and pass when a test advances it. The wizard holds pointers to the fixture's values, so those
 * must outlive it.
 */
#include "widgets/onboarding/onboarding_wizard.h"

#include "platform/folder_picker.h"
#include "platform/virtual_clock.h"
#include "support/app_log_capture.h"
#include "support/shown_child.h"
#include "widgets/elided_label.h"
#include "widgets/onboarding/folder_screen.h"
#include "widgets/onboarding/live_failure_list.h"
#include "widgets/onboarding/mid_scan_hatch.h"
#include "widgets/onboarding/resume_banner.h"
#include "widgets/onboarding/scan_notes.h"

#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using TestSupport::shownChild;

// Answers every pick with `answer` at once, and remembers how it was asked.
class ScriptedFolderPicker final : public FolderPicker {
public:
    FolderPick answer;
    int calls = 0;
    QString startFolder;
    QString acceptLabel;

    QCoro::Task<FolderPick> pickFolder(QWidget*, QString start, QString label) override
    {
        ++calls;
        startFolder = start;
        acceptLabel = label;
        // Nothing is awaited before the answer, so the pick is over when click() returns. Tests
        // therefore set `answer` before the click and check the result right after it.
        co_return answer;
    }
};

class OnboardingWizardTest : public ::testing::Test {
protected:
    using Snapshot = OnboardingWizard::Snapshot;

    OnboardingWizardInputs inputs(std::optional<QString> initialDirectory = std::nullopt,
                                  std::optional<bool> localFilesystem = std::nullopt)
    {
        OnboardingWizardInputs given;
        given.progress = &progress;
        given.onScan = [this](const QString& directory) { scans.append(directory); };
        given.onDone = [this] { ++doneCalls; };
        given.onStartMix = [this] { return startMix(); };
        given.initialDirectory = std::move(initialDirectory);
        given.localFilesystem = localFilesystem;
        return given;
    }

    // May be called again within a test: the new wizard is built first, then the old one is
    // destroyed by the assignment. Counters, `scans` and published values carry over, while typed
    // text does not.
    void open(std::optional<QString> initialDirectory = std::nullopt, std::optional<bool> localFilesystem = std::nullopt)
    {
        OnboardingWizardServices services;
        services.clock = &clock;
        services.picker = &picker;
        services.capabilities = &capabilities;
        services.requestCapabilities = [this] { ++capabilityRequests; };
        wizard = std::make_unique<OnboardingWizard>(inputs(std::move(initialDirectory), localFilesystem), std::move(services));
        wizard->resize(1280, 800);
        // isVisible() is false for children of a hidden window, so without show() the lookups
        // below would find nothing.
        wizard->show();
    }

    // Wraps the state in a new immutable snapshot. The argument is a copy, so a test can go on
    // changing its own state and publish it again.
    void publish(ScanProgressState state) { progress.publish(std::make_shared<const ScanProgressState>(std::move(state))); }

    QCoro::Task<void> startMix()
    {
        ++mixStarts;
        // Waits in virtual time, which keeps the start under way until a test advances the clock
        // by 1000 ms. `failStart` is read after the wait, so its value at the end decides.
        co_await clock.sleep(1000);
        if (failStart)
            throw std::runtime_error("start_mix refused");
    }

    // Gives nullptr for a widget that exists but is hidden as well as for one that was not made; a
    // nullptr check thus proves what is on screen, not what was built.
    template <typename T = QWidget>
    T* shown(const QString& key)
    {
        return shownChild<T>(*wizard, key);
    }

    // The label on show that reads exactly `text`.
    QLabel* labelReading(const QString& text)
    {
        for (QLabel* label : wizard->findChildren<QLabel*>()) {
            // An elided label may hold a shortened text, so its full text is compared; otherwise
            // the result would depend on the width of the window.
            const auto* elided = qobject_cast<ElidedLabel*>(label);
            if (label->isVisible() && (elided ? elided->fullText() : label->text()) == text)
                return label;
        }
        return nullptr;
    }

    // Finds the field even while it is hidden; use shown() to test whether it can be seen.
    QLineEdit* field() { return wizard->findChild<QLineEdit*>(FolderScreen::kPathFieldKey); }
    // An error line that is not on screen reads as an empty string, so comparing with QString()
    // checks that there is no error.
    QString pathErrorText()
    {
        QWidget* line = shown(FolderScreen::kPathErrorKey);
        return line ? line->findChild<QLabel*>()->text() : QString();
    }

    static ScanProgressState scanning(qint64 scanned, qint64 total)
    {
        ScanProgressState state;
        state.stage = ScanStage::scanning;
        state.scanned = scanned;
        state.total = total;
        return state;
    }

    static ScanProgressState preparing(qint64 prepared, qint64 total)
    {
        ScanProgressState state;
        state.stage = ScanStage::preparing;
        state.prepared = prepared;
        state.prepareTotal = total;
        return state;
    }

    // This path must not exist on the machine that runs the tests, because the wizard looks at the
    // real file system. `music` is its counterpart, a real directory.
    static inline const QString kMissingFolder = QStringLiteral("/no-such-folder-for-the-wizard/Music");
    static inline const QString kCantFind =
        QStringLiteral("Can't find that folder on this computer. Check the path or choose the folder again.");

    VirtualClock clock;
    PublishedValue<Snapshot> progress{std::make_shared<const ScanProgressState>()};
    PublishedValue<EngineCapabilityReport> capabilities;
    ScriptedFolderPicker picker;
    QTemporaryDir music;
    QStringList scans;
    int doneCalls = 0;
    int mixStarts = 0;
    bool failStart = false;
    int capabilityRequests = 0;
    // Declared last so that it is destroyed first, while the clock, the picker and the published
    // values it points at still exist.
    std::unique_ptr<OnboardingWizard> wizard;
};

TEST_F(OnboardingWizardTest, TypedFolderIsCheckedAQuarterSecondAfterTheLastEdit)
{
    open();
    ASSERT_NE(shown(FolderScreen::kPathDisplayKey), nullptr);
    EXPECT_NE(labelReading(QStringLiteral("No folder chosen yet")), nullptr);
    EXPECT_EQ(shown(FolderScreen::kPathFieldKey), nullptr);

    auto* toggle = shown<QPushButton>(FolderScreen::kManualToggleKey);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), QStringLiteral("Type a path"));
    toggle->click();
    EXPECT_EQ(toggle->text(), QStringLiteral("Browse folders"));
    ASSERT_NE(shown(FolderScreen::kPathFieldKey), nullptr);
    EXPECT_EQ(field()->placeholderText(), QStringLiteral("For example, /home/you/Music"));

    auto* scan = shown<QPushButton>(FolderScreen::kScanButtonKey);
    EXPECT_FALSE(scan->isEnabled());
    // Each typed character is an edit that restarts the delay. The virtual clock stands still
    // meanwhile, so the delay counts from the last character.
    QTest::keyClicks(field(), kMissingFolder);
    EXPECT_TRUE(scan->isEnabled()) << "the button follows the text at once";
    EXPECT_NE(labelReading(kMissingFolder), nullptr) << "the display box follows the text";
    clock.advanceMs(OnboardingWizard::kPathCheckDelayMs - 1);
    EXPECT_EQ(pathErrorText(), QString());
    clock.advanceMs(1);
    EXPECT_EQ(pathErrorText(), kCantFind);
    EXPECT_FALSE(scan->isEnabled());

    // Correcting the folder clears the error once its own check has run.
    field()->clear();
    // The two leading spaces belong to the field but not to the path: the check, the scan and
    // path() use the trimmed folder.
    QTest::keyClicks(field(), QStringLiteral("  ") + music.path());
    EXPECT_EQ(pathErrorText(), kCantFind);
    clock.advanceMs(OnboardingWizard::kPathCheckDelayMs);
    EXPECT_EQ(pathErrorText(), QString());
    ASSERT_TRUE(scan->isEnabled());
    scan->click();
    EXPECT_EQ(scans, QStringList{music.path()});

    // Back to browsing hides the field but keeps its text.
    toggle->click();
    EXPECT_EQ(shown(FolderScreen::kPathFieldKey), nullptr);
    EXPECT_EQ(wizard->path(), music.path());
}

TEST_F(OnboardingWizardTest, EngineElsewhereTakesATypedPathWithoutCheckOrPicker)
{
    // `false` says that the folder lies on another computer. This one can neither browse nor check
    // it, so typing is the only way in and a path missing here is still accepted.
    open(std::nullopt, false);
    ASSERT_NE(shown(FolderScreen::kPathFieldKey), nullptr);
    EXPECT_EQ(field()->placeholderText(), QStringLiteral("Folder path"));
    EXPECT_EQ(shown(FolderScreen::kPathDisplayKey), nullptr);
    EXPECT_EQ(shown(FolderScreen::kChooseFolderKey), nullptr);
    EXPECT_EQ(shown(FolderScreen::kManualToggleKey), nullptr);
    EXPECT_NE(labelReading(QStringLiteral(
                  "This is a folder on the computer running Quorbel. Type the path as that computer sees it.")),
              nullptr);

    QTest::keyClicks(field(), kMissingFolder);
    clock.advanceMs(OnboardingWizard::kPathCheckDelayMs);
    EXPECT_EQ(pathErrorText(), QString());
    shown<QPushButton>(FolderScreen::kScanButtonKey)->click();
    EXPECT_EQ(scans, QStringList{kMissingFolder});
    EXPECT_EQ(picker.calls, 0);
}

TEST_F(OnboardingWizardTest, PickerAnswersFillTheFolderOrFallBackToTyping)
{
    AppLogCapture log;
    open();
    auto* choose = shown<QPushButton>(FolderScreen::kChooseFolderKey);
    ASSERT_NE(choose, nullptr);

    // A failed pick is treated as passing: typing opens as a way round, yet the picker can be
    // tried again. The log gets the message, the screen a fixed text.
    picker.answer = FolderPick::failed(QStringLiteral("E_PORTAL"), QStringLiteral("portal did not answer"));
    choose->click();
    QWidget* pickerError = shown(FolderScreen::kPickerErrorKey);
    ASSERT_NE(pickerError, nullptr);
    EXPECT_EQ(pickerError->findChild<QLabel*>()->text(), QStringLiteral("Couldn't open the folder picker. Type the path instead."));
    EXPECT_NE(shown(FolderScreen::kPathFieldKey), nullptr) << "a failure opens the typed field";
    EXPECT_NE(shown(FolderScreen::kChooseFolderKey), nullptr) << "the picker stays offered";

    picker.answer = FolderPick::nothingChosen();
    choose->click();
    EXPECT_NE(shown(FolderScreen::kPickerErrorKey), nullptr) << "a cancelled pick changes nothing";
    EXPECT_EQ(wizard->path(), QString());

    // A chosen folder clears the earlier picker error and is checked without the typing delay; no
    // time passes between the click and the checks below.
    picker.answer = FolderPick::chosenFolder(music.path());
    choose->click();
    EXPECT_EQ(shown(FolderScreen::kPickerErrorKey), nullptr);
    EXPECT_EQ(wizard->path(), music.path());
    EXPECT_EQ(pathErrorText(), QString());
    EXPECT_TRUE(shown<QPushButton>(FolderScreen::kScanButtonKey)->isEnabled());
    EXPECT_EQ(picker.acceptLabel, QStringLiteral("Use this folder"));

    // The next pick starts where the folder is.
    picker.answer = FolderPick::chosenFolder(kMissingFolder);
    choose->click();
    EXPECT_EQ(picker.startFolder, music.path());
    EXPECT_EQ(pathErrorText(), kCantFind) << "a picked folder is checked at once";

    EXPECT_TRUE(log.contains(QStringLiteral("[warn] [onboarding] folder picker failed portal did not answer")));
    EXPECT_TRUE(log.contains(QStringLiteral("desktop portal")));
}

TEST_F(OnboardingWizardTest, MissingPickerLeavesTypingForGood)
{
    AppLogCapture log;
    open();
    // Unlike a failure, an unavailable picker is final: the choose button, the display box and the
    // toggle all go, because there is nothing left to switch to.
    picker.answer = FolderPick::unavailable(QStringLiteral("no portal"));
    shown<QPushButton>(FolderScreen::kChooseFolderKey)->click();

    EXPECT_NE(labelReading(QStringLiteral("You can't browse for folders here. Type the folder path.")), nullptr);
    EXPECT_NE(shown(FolderScreen::kPathFieldKey), nullptr);
    EXPECT_EQ(shown(FolderScreen::kPathDisplayKey), nullptr);
    EXPECT_EQ(shown(FolderScreen::kChooseFolderKey), nullptr);
    EXPECT_EQ(shown(FolderScreen::kManualToggleKey), nullptr);
    EXPECT_EQ(shown(FolderScreen::kPickerErrorKey), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("folder picker unavailable — falling back to manual entry no portal")));

    // A scan and its way back do not bring the picker back.
    publish(scanning(1, 10));
    publish(ScanProgressState());
    EXPECT_EQ(shown(FolderScreen::kChooseFolderKey), nullptr);
    EXPECT_NE(shown(FolderScreen::kPathFieldKey), nullptr);
}

TEST_F(OnboardingWizardTest, ARememberedFolderFillsOnlyAnEmptyField)
{
    open();
    shown<QPushButton>(FolderScreen::kManualToggleKey)->click();
    QTest::keyClicks(field(), QStringLiteral("/typed/by/hand"));
    wizard->setInputs(inputs(music.path()));
    EXPECT_EQ(wizard->path(), QStringLiteral("/typed/by/hand"));

    open();
    EXPECT_EQ(wizard->path(), QString());
    wizard->setInputs(inputs(kMissingFolder));
    EXPECT_EQ(wizard->path(), kMissingFolder);
    EXPECT_EQ(pathErrorText(), kCantFind) << "the folder is checked as it arrives";
    EXPECT_FALSE(shown<QPushButton>(FolderScreen::kScanButtonKey)->isEnabled());

    // A folder named from the start is checked at start.
    open(music.path());
    EXPECT_EQ(wizard->path(), music.path());
    EXPECT_TRUE(shown<QPushButton>(FolderScreen::kScanButtonKey)->isEnabled());
}

TEST_F(OnboardingWizardTest, ResumeBannerScansTheFolderOfTheUnfinishedScan)
{
    ScanProgressState idle;
    // In order: a scan is unfinished, 12 songs are left, and the folder it used. The last two may
    // be missing, as the second half shows.
    idle.resume = {true, 12, music.path()};
    publish(idle);
    open();
    shown<QPushButton>(FolderScreen::kManualToggleKey)->click();
    QTest::keyClicks(field(), QStringLiteral("/some/other/folder"));

    ASSERT_NE(shown(ResumeBanner::kKey), nullptr);
    EXPECT_NE(labelReading(QStringLiteral("Your last scan didn't finish. 12 songs still need preparing.")), nullptr);
    // Resuming swaps the typed folder for the one of the old scan and starts at once, with no
    // press on the scan button.
    shown<QPushButton>(ResumeBanner::kButtonKey)->click();
    EXPECT_EQ(wizard->path(), music.path());
    EXPECT_EQ(scans, QStringList{music.path()});

    // Without the folder of that scan there is nothing to resume from here.
    idle.resume = {true, std::nullopt, std::nullopt};
    publish(idle);
    EXPECT_NE(labelReading(QStringLiteral("Your last scan didn't finish. Some songs still need preparing.")), nullptr);
    EXPECT_NE(labelReading(QStringLiteral(
                  "The folder from that scan wasn't saved. Choose it again below and scan it to pick up where it stopped.")),
              nullptr);
    EXPECT_EQ(shown(ResumeBanner::kButtonKey), nullptr);

    publish(ScanProgressState());
    EXPECT_EQ(shown(ResumeBanner::kKey), nullptr);
}

TEST_F(OnboardingWizardTest, ScreenFollowsTheScanStage)
{
    struct Case {
        ScanStage stage;
        OnboardingScreen screen;
    };
    // Completed and all three kinds of error share one screen. Idle comes last, so the way back
    // from an outcome to the folder screen is covered too.
    const Case cases[] = {
        {ScanStage::scanning, OnboardingScreen::scanning},    {ScanStage::preparing, OnboardingScreen::preparing},
        {ScanStage::completed, OnboardingScreen::outcome},    {ScanStage::cloudError, OnboardingScreen::outcome},
        {ScanStage::configError, OnboardingScreen::outcome},  {ScanStage::error, OnboardingScreen::outcome},
        {ScanStage::idle, OnboardingScreen::folder},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(scanStageText(c.stage).toStdString());
        ScanProgressState state;
        state.stage = c.stage;
        publish(state);
        EXPECT_EQ(wizard->screen(), c.screen);
        // Compares whether the widget is there with whether it should be, so a screen left behind
        // from the case before fails as well as one that is missing.
        EXPECT_EQ(shown(OnboardingWizard::kOutcomeKey) != nullptr, c.screen == OnboardingScreen::outcome);
        EXPECT_EQ(shown(FolderScreen::kScanButtonKey) != nullptr, c.screen == OnboardingScreen::folder);
    }
}

TEST_F(OnboardingWizardTest, ProgressLinesAndBarsFollowTheCounts)
{
    struct Case {
        const char* name;
        ScanProgressState state;
        const char* line;
        // The bar counts in thousandths: 3 of 10 files gives 300 of 1000. A maximum of 0 is Qt's
        // busy bar without a figure, and an expected value of -1 means that the value is not
        // compared.
        int barMaximum;
        int barValue;
    };
    // Five prepared minus two failed leaves 3 playable, while the bar still counts the failures as
    // done work: 5 of 10 is 500.
    ScanProgressState playable = preparing(5, 10);
    playable.prepareFailed = 2;
    playable.prepareSeparationPending = true;
    // One prepared minus two failed would be -1; the line stops at 0 and the bar stays at 1 of 10,
    // or 100.
    ScanProgressState nonePlayable = preparing(1, 10);
    nonePlayable.prepareFailed = 2;
    nonePlayable.prepareSeparationPending = true;
    // With no separation pending the line says "done" and keeps the failures in its count: 5, not
    // 3.
    ScanProgressState done = preparing(5, 10);
    done.prepareFailed = 2;
    const Case cases[] = {
        {"finding_files", scanning(0, 0), "Finding audio files…", 0, -1},
        {"files_counted", scanning(3, 10), "3 of 10 files", 1000, 300},
        {"songs_unknown", preparing(0, 0), "Preparing songs…", 0, -1},
        {"playable_leaves_out_failures", playable, "3 of 10 songs playable", 1000, 500},
        {"playable_never_below_zero", nonePlayable, "0 of 10 songs playable", 1000, 100},
        {"done_counts_all_prepared", done, "5 of 10 songs done", 1000, 500},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        publish(c.state);
        EXPECT_NE(labelReading(QString::fromUtf8(c.line)), nullptr);
        QProgressBar* bar = nullptr;
        for (QProgressBar* candidate : wizard->findChildren<QProgressBar*>())
            bar = candidate->isVisible() ? candidate : bar;
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->maximum(), c.barMaximum);
        if (c.barValue >= 0) {
            EXPECT_EQ(bar->value(), c.barValue);
        }
    }
}

TEST_F(OnboardingWizardTest, ANewSnapshotUpdatesTheLinesInPlace)
{
    open();
    ScanProgressState state = scanning(3, 10);
    state.currentFile = QStringLiteral("/music/a.mp3");
    publish(state);
    QLabel* line = labelReading(QStringLiteral("3 of 10 files"));
    QLabel* current = labelReading(QStringLiteral("/music/a.mp3"));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(current, nullptr);

    state.scanned = 4;
    state.currentFile = QStringLiteral("/music/b.mp3");
    publish(state);
    // Compares pointers: the labels found before must be the ones that now carry the new text, so
    // a wizard that rebuilt them for a snapshot would fail here.
    EXPECT_EQ(labelReading(QStringLiteral("4 of 10 files")), line);
    EXPECT_EQ(labelReading(QStringLiteral("/music/b.mp3")), current);

    state.currentFile.reset();
    publish(state);
    EXPECT_FALSE(current->isVisible());
}

TEST_F(OnboardingWizardTest, HatchOffersAMixOnceEnoughSongsAreReady)
{
    struct Case {
        const char* name;
        ScanProgressState state;
        bool hatchShown;
        std::optional<QString> play;
        std::optional<QString> shortfall;
        bool nothingReady;
    };
    // Without a minimum from the engine, 20 songs are needed: 19 gives the shortfall line, 20 the
    // play button. A given minimum takes its place, so 5 of 5 or 1 of 1 is enough.
    const auto withReady = [](ScanProgressState state, qint64 localized, std::optional<qint64> required = std::nullopt) {
        state.localized = localized;
        state.requiredToMix = required;
        return state;
    };
    const Case cases[] = {
        {"nothing_ready_nothing_left", withReady(scanning(10, 10), 0), false, std::nullopt, std::nullopt, false},
        {"nothing_ready_files_left", withReady(scanning(4, 10), 0), true, std::nullopt, std::nullopt, true},
        {"nineteen_of_twenty", withReady(preparing(19, 40), 19), true, std::nullopt,
         QStringLiteral("19 of the 20 songs a mix needs are ready. The scan keeps running, and you can leave this screen."), false},
        {"twenty_ready", withReady(preparing(20, 40), 20), true, QStringLiteral("Play mix (20 songs ready)"), std::nullopt, false},
        {"engine_minimum_of_five", withReady(scanning(2, 10), 5, 5), true, QStringLiteral("Play mix (5 songs ready)"), std::nullopt,
         false},
        {"one_ready_of_one", withReady(scanning(10, 10), 1, 1), true, QStringLiteral("Play mix (1 song ready)"), std::nullopt, false},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        publish(c.state);
        // The hatch is on show if either of its buttons is. With no song ready it appears while
        // files are left, as at 4 of 10, and stays away at 10 of 10.
        EXPECT_EQ(shown(MidScanHatch::kStartMixingKey) != nullptr || shown(MidScanHatch::kContinueKey) != nullptr, c.hatchShown);
        auto* play = shown<QPushButton>(MidScanHatch::kStartMixingKey);
        EXPECT_EQ(play ? std::optional(play->text()) : std::nullopt, c.play);
        auto* shortfall = shown<QLabel>(MidScanHatch::kShortfallKey);
        EXPECT_EQ(shortfall ? std::optional(shortfall->text()) : std::nullopt, c.shortfall);
        EXPECT_EQ(labelReading(QStringLiteral("No songs are ready for a mix yet. The scan keeps running, and you can leave this "
                                              "screen.")) != nullptr,
                  c.nothingReady);
        // Continue and play exclude each other: once a mix can start, its button takes the place
        // of the continue button.
        EXPECT_EQ(shown(MidScanHatch::kContinueKey) != nullptr, c.hatchShown && !c.play);
    }
    publish(withReady(scanning(4, 10), 0));
    auto* background = shown<QLabel>(MidScanHatch::kBackgroundKey);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->text(), QStringLiteral("6 more to go. They join your library as they finish. Songs Quorbel doesn't "
                                                 "recognize are uploaded for analysis, then discarded."));
    shown<QPushButton>(MidScanHatch::kContinueKey)->click();
    EXPECT_EQ(doneCalls, 1);
}

TEST_F(OnboardingWizardTest, EstimateLinesFollowTheEngineFigures)
{
    struct Case {
        const char* name;
        ScanProgressState state;
        std::optional<QString> rate;
        std::optional<QString> untimed;
        bool separation;
    };
    // Sets the separation flag in every case, so a missing separation note must come from the rest
    // of the state.
    const auto estimate = [](ScanProgressState state, std::optional<double> low, std::optional<double> high, std::optional<double> eta,
                             std::optional<double> perItem) {
        state.prepareEtaLowSeconds = low;
        state.prepareEtaHighSeconds = high;
        state.prepareEtaSeconds = eta;
        state.prepareSecondsPerItem = perItem;
        state.prepareSeparationUnmeasured = true;
        return state;
    };
    // Nothing is left at 30 of 30, so the 600 to 900 second range is not shown, but the 4 untimed
    // songs are still named.
    ScanProgressState untimed = estimate(preparing(30, 30), 600, 900, std::nullopt, std::nullopt);
    // In the hatch table, nothing ready and nothing left means no hatch; three ready songs keep it
    // on screen so its lines can be read.
    untimed.localized = 3;
    untimed.prepareEtaPartial = true;
    untimed.prepareUntimedSongs = 4;
    // 600 to 900 seconds reads as 10 to 15 minutes and needs no time per item. 600 to 620 would
    // read as 10 minutes twice, so the single figure is used: 700 seconds, shown as 12 minutes.
    // That figure needs a time per item, and without one the line is left out.
    const Case cases[] = {
        {"range", estimate(preparing(2, 10), 600, 900, std::nullopt, std::nullopt),
         QStringLiteral("Estimated time left: 10 minutes to 15 minutes. You don't have to wait here."), std::nullopt, true},
        {"range_reading_the_same_uses_the_single_figure", estimate(preparing(2, 10), 600, 620, 700, 30),
         QStringLiteral("Estimated time left: 12 minutes. You don't have to wait here."), std::nullopt, true},
        {"no_rate_no_estimate", estimate(preparing(2, 10), 600, 620, 700, std::nullopt), std::nullopt, std::nullopt, true},
        {"nothing_left_keeps_only_the_untimed_line", untimed, std::nullopt,
         QStringLiteral("The estimate doesn't include 4 songs yet."), false},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        publish(c.state);
        auto* rate = shown<QLabel>(MidScanHatch::kRateKey);
        EXPECT_EQ(rate ? std::optional(rate->text()) : std::nullopt, c.rate);
        auto* untimedLine = shown<QLabel>(MidScanHatch::kUntimedKey);
        EXPECT_EQ(untimedLine ? std::optional(untimedLine->text()) : std::nullopt, c.untimed);
        EXPECT_EQ(shown(MidScanHatch::kSeparationKey) != nullptr, c.separation);
    }
}

TEST_F(OnboardingWizardTest, FailuresShowTheirCountReasonAndTheNewestFiles)
{
    ScanProgressState state = preparing(9, 20);
    state.prepareFailed = 7;
    state.prepareFailureKind = QStringLiteral("out_of_memory");
    // Names count from 1 and the list from 0, so entry 5 is song-6 and entry 6 is the seventh,
    // renamed below.
    for (int i = 1; i <= 7; ++i)
        state.fileFailures.append({QStringLiteral("song-%1.flac").arg(i), QStringLiteral("failed"), std::nullopt, std::nullopt});
    state.fileFailures[5].fault = QStringLiteral("disk_full");
    // A remedy of blanks counts as none, so the text for the fault is shown. The next entry has
    // both, and there the trimmed remedy is shown.
    state.fileFailures[5].remedy = QStringLiteral("   ");
    state.fileFailures[6].item = QStringLiteral("<b>x</b>.mp3");
    state.fileFailures[6].fault = QStringLiteral("disk_full");
    state.fileFailures[6].remedy = QStringLiteral("  Free space on <i>/data</i>.  ");
    open();
    publish(state);

    EXPECT_EQ(shown<QLabel>(MidScanHatch::kFailedKey)->text(), QStringLiteral("7 songs couldn't be prepared and were skipped."));
    EXPECT_EQ(shown<QLabel>(MidScanHatch::kFailedReasonKey)->text(), QStringLiteral("This computer ran out of memory."));
    ASSERT_NE(shown(LiveFailureList::kKey), nullptr);
    // The list shows the newest three of the seven, which leaves out song-4 and gives the 4 in the
    // line about the rest.
    EXPECT_EQ(labelReading(QStringLiteral("song-4.flac")), nullptr);
    EXPECT_NE(labelReading(QStringLiteral("song-5.flac")), nullptr);
    EXPECT_NE(labelReading(QStringLiteral("song-6.flac")), nullptr);
    EXPECT_NE(labelReading(QStringLiteral("This computer is out of disk space.")), nullptr);
    QLabel* typedName = labelReading(QStringLiteral("<b>x</b>.mp3"));
    ASSERT_NE(typedName, nullptr);
    EXPECT_EQ(typedName->textFormat(), Qt::PlainText);
    QLabel* remedy = labelReading(QStringLiteral("Free space on <i>/data</i>."));
    ASSERT_NE(remedy, nullptr);
    EXPECT_EQ(remedy->textFormat(), Qt::PlainText);
    EXPECT_NE(labelReading(QStringLiteral("4 more have failed so far.")), nullptr);

    // One entry remains while prepareFailed is still 7. The line about the rest goes all the same,
    // because it follows the list. The entry has neither fault nor remedy, hence the text for an
    // unknown reason.
    state.fileFailures = {state.fileFailures.constFirst()};
    publish(state);
    EXPECT_NE(labelReading(QStringLiteral("song-1.flac")), nullptr);
    EXPECT_EQ(labelReading(QStringLiteral("song-5.flac")), nullptr);
    EXPECT_EQ(labelReading(QStringLiteral("4 more have failed so far.")), nullptr);
    EXPECT_NE(labelReading(QStringLiteral("Preparing failed for an unknown reason.")), nullptr);
}

TEST_F(OnboardingWizardTest, EngineNoticesShowAsTyped)
{
    ScanProgressState state = preparing(2, 10);
    // Text from the engine may contain markup characters. Plain text format shows them as they
    // are; rich text would turn them into bold type.
    state.prepareEscalationMessage = QStringLiteral("<b>Stems</b> keep failing");
    state.prepareDeferred = true;
    state.unknownStages = {QStringLiteral("defrost")};
    open();
    publish(state);

    ASSERT_NE(shown(ScanNotes::kEscalationKey), nullptr);
    QLabel* headline = labelReading(QStringLiteral("<b>Stems</b> keep failing"));
    ASSERT_NE(headline, nullptr);
    EXPECT_EQ(headline->textFormat(), Qt::PlainText);
    EXPECT_NE(labelReading(QStringLiteral("Quorbel is still preparing the rest of your songs.")), nullptr);
    ASSERT_NE(shown(ScanNotes::kDeferredKey), nullptr);
    EXPECT_NE(labelReading(QStringLiteral("Paused while your mix catches up")), nullptr);
    EXPECT_EQ(shown<QLabel>(ScanNotes::kUnknownStagesKey)->text(),
              QStringLiteral("Some progress updates aren't shown. This version of Quorbel may be out of date."));

    state.prepareEscalationMessage.reset();
    state.prepareDeferred = false;
    state.unknownStages.clear();
    publish(state);
    EXPECT_EQ(shown(ScanNotes::kEscalationKey), nullptr);
    EXPECT_EQ(shown(ScanNotes::kDeferredKey), nullptr);
    EXPECT_EQ(shown(ScanNotes::kUnknownStagesKey), nullptr);
}

TEST_F(OnboardingWizardTest, SeparationNoteFollowsThePublishedReport)
{
    struct Case {
        std::optional<QString> code;
        std::optional<QString> note;
    };
    const QString noGpu = QStringLiteral("This computer has no usable graphics card. Each song takes several minutes to prepare.");
    // Both local_cpu codes share one note, since the effect on the user is the same. The cases
    // without a note come last, so a note left over from an earlier case would be noticed.
    const Case cases[] = {
        {QStringLiteral("local_gpu"), QStringLiteral("Songs are prepared on this computer's graphics card.")},
        {QStringLiteral("local_cpu_no_offload"), noGpu},
        {QStringLiteral("local_cpu_offload_would_duplicate"), noGpu},
        {QStringLiteral("remote_gpu"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    open();
    publish(preparing(1, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.value_or(QStringLiteral("none")).toStdString());
        EngineCapabilityReport report;
        if (c.code)
            report.separationPlacement = SeparationPlacement{*c.code, QStringLiteral("probe")};
        capabilities.publish(report);
        auto* note = shown<QLabel>(ScanNotes::kSeparationPlacementKey);
        EXPECT_EQ(note ? std::optional(note->text()) : std::nullopt, c.note);
    }
}

TEST_F(OnboardingWizardTest, CapabilitiesAreAskedForOnlyWhileSongsArePrepared)
{
    open();
    publish(scanning(3, 10));
    // A full period passes in the scanning stage to show that no timer runs there.
    clock.advanceMs(OnboardingWizard::kCapabilityRefreshMs);
    EXPECT_EQ(capabilityRequests, 0);

    publish(preparing(0, 10));
    EXPECT_EQ(capabilityRequests, 1) << "at once on entering preparation";
    clock.advanceMs(OnboardingWizard::kCapabilityRefreshMs - 1);
    EXPECT_EQ(capabilityRequests, 1);
    clock.advanceMs(1);
    EXPECT_EQ(capabilityRequests, 2);

    // Further snapshots of the same stage must not ask again or add a timer; two timers would make
    // the count rise by more than 1 after one period.
    publish(preparing(1, 10));
    publish(preparing(2, 10));
    EXPECT_EQ(capabilityRequests, 2);
    clock.advanceMs(OnboardingWizard::kCapabilityRefreshMs);
    EXPECT_EQ(capabilityRequests, 3) << "one timer however often the stage repeats";

    ScanProgressState completed;
    completed.stage = ScanStage::completed;
    publish(completed);
    EXPECT_FALSE(wizard->capabilityRefreshRunning());
    clock.advanceMs(4 * OnboardingWizard::kCapabilityRefreshMs);
    EXPECT_EQ(capabilityRequests, 3);

    // Another progress to follow is read at once; removing the wizard stops it.
    PublishedValue<Snapshot> other{std::make_shared<const ScanProgressState>(preparing(0, 5))};
    OnboardingWizardInputs moved = inputs();
    // The new source already stands in preparing, so taking it over counts as entering the stage
    // and asks without waiting.
    moved.progress = &other;
    wizard->setInputs(std::move(moved));
    EXPECT_EQ(capabilityRequests, 4);
    // `other` is a local value, so the wizard has to go before the test ends; the clock then runs
    // on to show that its timer went with it.
    wizard.reset();
    clock.advanceMs(4 * OnboardingWizard::kCapabilityRefreshMs);
    EXPECT_EQ(capabilityRequests, 4);
}

TEST_F(OnboardingWizardTest, PlayStartsTheFirstMixOnceWhileAStartIsUnderWay)
{
    ScanProgressState ready = preparing(20, 40);
    ready.localized = 20;
    open();
    publish(ready);
    auto* play = shown<QPushButton>(MidScanHatch::kStartMixingKey);
    ASSERT_NE(play, nullptr);

    play->click();
    // The first click has disabled the button, so the second has no effect and one start is
    // counted.
    play->click();
    EXPECT_EQ(mixStarts, 1);
    EXPECT_TRUE(wizard->igniting());
    EXPECT_FALSE(play->isEnabled());
    EXPECT_EQ(play->text(), QStringLiteral("Play mix (20 songs ready)"));
    publish(ready);
    EXPECT_FALSE(play->isEnabled()) << "a new snapshot keeps the start in flight";

    clock.advanceMs(1000);
    // Runs the event loop while waiting, since the wizard may finish the start a little after the
    // clock has moved.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard->igniting(); }));
    EXPECT_TRUE(play->isEnabled());

    // A failing start can be pressed again; its failure goes to the log.
    AppLogCapture log;
    // The exception thrown by startMix() must not leave the button disabled or the wizard marked
    // as igniting.
    failStart = true;
    play->click();
    clock.advanceMs(1000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard->igniting(); }));
    EXPECT_TRUE(play->isEnabled());
    EXPECT_EQ(mixStarts, 2);
    EXPECT_TRUE(log.contains(QStringLiteral("start_mix refused")));
}

}  // namespace
