/*
 * Opens an onboarding wizard on hand-made scan snapshots and checks the blocks, wording and
 * buttons it shows for each outcome. The fixture owns the clock, the published values and the
 * clipboard that the wizard points to, and its callbacks write into scans and doneCalls. A test
 * calls open first, because the lookups dereference the wizard, then publishes a state and
 * searches the visible children by key or by exact text. Publishing again on the same wizard
 * checks that the screen follows the new value.
 */
#include "widgets/onboarding/onboarding_wizard.h"

#include "models/onboarding/scan_failure_details.h"
#include "platform/virtual_clock.h"
#include "support/fake_clipboard.h"
#include "support/shown_child.h"
#include "widgets/elided_label.h"
#include "widgets/onboarding/no_music_screen.h"
#include "widgets/onboarding/outcome_blocks.h"
#include "widgets/onboarding/retry_row.h"
#include "widgets/onboarding/scan_failure_screen.h"
#include "widgets/onboarding/scan_summary_screen.h"

#include <QCoroTask>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using TestSupport::shownChild;

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kGiB = 1024 * kMiB;

// The co_return makes this a coroutine, so the mix callback hands back a task that finishes
// without having started anything.
QCoro::Task<void> noFirstMix()
{
    co_return;
}

// The wizard on the outcome of a finished or failed scan.
class ScanOutcomeTest : public ::testing::Test {
protected:
    using Snapshot = OnboardingWizard::Snapshot;

    // Can be called more than once in a test: the new wizard is built first and the old one is
    // destroyed on assignment, so both share the published values for a moment. The callbacks
    // capture this, so the wizard must not outlive the fixture.
    void open(std::optional<QString> initialDirectory = std::nullopt)
    {
        OnboardingWizardInputs inputs;
        inputs.progress = &progress;
        inputs.onScan = [this](const QString& folder) { scans.append(folder); };
        inputs.onDone = [this] { ++doneCalls; };
        inputs.onStartMix = [] { return noFirstMix(); };
        inputs.initialDirectory = std::move(initialDirectory);
        inputs.localFilesystem = false;  // no folder check on this computer
        OnboardingWizardServices services;
        services.clock = &clock;
        services.capabilities = &capabilities;
        services.clipboard = &clipboard;
        wizard = std::make_unique<OnboardingWizard>(std::move(inputs), std::move(services));
        wizard->resize(1000, 800);
        wizard->show();
    }

    // Wraps the state in a new shared pointer on each call, so two equal states still count as two
    // snapshots. The pointer is returned so that a test can compute its expectation from the same
    // object the wizard received.
    Snapshot publish(ScanProgressState state)
    {
        Snapshot snapshot = std::make_shared<const ScanProgressState>(std::move(state));
        progress.publish(snapshot);
        return snapshot;
    }

    template <typename T = QWidget>
    T* shown(const QString& key)
    {
        return shownChild<T>(*wizard, key);
    }

    // Compares the whole text and skips hidden labels, so a screen that is no longer shown cannot
    // satisfy a check. For an elided label the full text counts, which keeps the result
    // independent of the window's width. Returns null when nothing matches.
    QLabel* labelReading(const QString& text)
    {
        for (QLabel* label : wizard->findChildren<QLabel*>()) {
            const auto* elided = qobject_cast<ElidedLabel*>(label);
            if (label->isVisible() && (elided ? elided->fullText() : label->text()) == text)
                return label;
        }
        return nullptr;
    }

    // Builds a finished scan in which count files fail with one and the same error text under
    // different names. The totals agree with each other: failedAlike(10, 3) gives 13 files found,
    // 10 errors and 3 localized.
    static ScanProgressState failedAlike(int count, qint64 localized)
    {
        ScanProgressState state;
        state.stage = ScanStage::completed;
        state.filesFound = count + localized;
        state.localized = localized;
        state.errors = count;
        for (int i = 0; i < count; ++i)
            state.fileFailures.append({QStringLiteral("song %1.flac").arg(i),
                                       QStringLiteral("ModuleNotFoundError: No module named 'torch'"), std::nullopt, std::nullopt});
        return state;
    }

    static ScanProgressState failed(ScanStage stage, std::optional<QString> code = std::nullopt)
    {
        ScanProgressState state;
        state.stage = stage;
        state.code = std::move(code);
        state.errorMessage = QStringLiteral("lookup refused: 403");
        return state;
    }

    // The wizard is declared last and so destroyed first, while the clock, published values and
    // clipboard it was given pointers to still exist. Keep it below them.
    VirtualClock clock;
    PublishedValue<Snapshot> progress{std::make_shared<const ScanProgressState>()};
    PublishedValue<EngineCapabilityReport> capabilities;
    FakeClipboard clipboard;
    QStringList scans;
    int doneCalls = 0;
    std::unique_ptr<OnboardingWizard> wizard;
};

TEST_F(ScanOutcomeTest, SystemicBannerExplainsFailuresAlikeAndFollowsTheEngineReport)
{
    open();
    publish(failedAlike(10, 0));
    ASSERT_NE(shown(OutcomeBlocks::kSystemicKey), nullptr);
    EXPECT_NE(labelReading(QStringLiteral("Quorbel can't prepare songs on this computer.")), nullptr);

    // 10 of 13 is about 77 percent and 10 of 12 about 83 percent, so these two states bracket the
    // share above which the banner appears.
    publish(failedAlike(10, 3));
    EXPECT_EQ(shown(OutcomeBlocks::kSystemicKey), nullptr) << "10 of 13 failed: not above the share";
    publish(failedAlike(10, 2));
    EXPECT_NE(shown(OutcomeBlocks::kSystemicKey), nullptr) << "10 of 12 failed";

    // One failed file, but the engine says lyrics do not work: the report decides.
    ScanProgressState lyrics = failedAlike(1, 30);
    // With 1 failure in 31 files the share is far too small to raise the banner, so whatever turns
    // it on below must come from the engine report.
    lyrics.fileFailures.first().error = QStringLiteral("whatever went wrong");
    publish(lyrics);
    EXPECT_EQ(shown(OutcomeBlocks::kSystemicKey), nullptr);
    EngineCapabilityReport report;
    report.phase = EngineCapabilityReport::kCompletePhase;
    report.degraded.push_back({QStringLiteral("speech_to_text"), QString(), QStringLiteral("no error text reported")});
    // No new snapshot goes out here, so the wizard has to refresh the outcome on the capability
    // value alone.
    capabilities.publish(report);
    ASSERT_NE(shown(OutcomeBlocks::kSystemicKey), nullptr) << "a later report turns the banner on";
    EXPECT_NE(labelReading(QStringLiteral("Getting lyrics isn't working on this computer.")), nullptr);
}

TEST_F(ScanOutcomeTest, ConfigurationErrorOffersNoRetryAndRemembersTheCopy)
{
    // A folder is supplied so that the missing retry button can be put down to the configuration
    // error and not to an unknown folder.
    open(QStringLiteral("/music"));
    const Snapshot config = publish(failed(ScanStage::configError, QStringLiteral("cloud_unauthorized")));
    EXPECT_NE(labelReading(QStringLiteral("Song lookup access isn't working")), nullptr);
    EXPECT_EQ(shown(RetryRow::kButtonKey), nullptr);
    ASSERT_NE(shown(ScanFailureScreen::kConfigDetailKey), nullptr);

    auto* copy = shown<QPushButton>(ScanFailureScreen::kCopyDetailsKey);
    ASSERT_NE(copy, nullptr);
    clipboard.failure = QStringLiteral("no clipboard");
    copy->click();
    // The failed attempt must also leave no text behind: the list checked below holds exactly one
    // entry after two clicks.
    EXPECT_EQ(copy->text(), QStringLiteral("Copy details")) << "the label changes only once the copy worked";
    clipboard.failure.reset();
    copy->click();
    EXPECT_EQ(clipboard.texts, QStringList{scanFailureDetails(*config)});
    EXPECT_EQ(copy->text(), QStringLiteral("Details copied"));

    publish(failed(ScanStage::configError));
    // Look the button up again after publishing, since the new snapshot may have replaced the
    // widget that the old pointer refers to.
    copy = shown<QPushButton>(ScanFailureScreen::kCopyDetailsKey);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), QStringLiteral("Details copied")) << "for the rest of the wizard's life";
}

TEST_F(ScanOutcomeTest, TryAgainRescansTheFolderAndSaysWhyItCannot)
{
    struct Case {
        const char* name;
        std::optional<QString> folder;
    };
    for (const Case& c : {Case{"no_folder", std::nullopt}, Case{"folder", QStringLiteral("/home/you/Music")}}) {
        SCOPED_TRACE(c.name);
        scans.clear();
        open(c.folder);
        for (ScanStage stage : {ScanStage::cloudError, ScanStage::error}) {
            publish(failed(stage));
            auto* retry = shown<QPushButton>(RetryRow::kButtonKey);
            ASSERT_NE(retry, nullptr);
            EXPECT_EQ(retry->isEnabled(), c.folder.has_value());
            QWidget* note = shown(RetryRow::kUnavailableKey);
            // The note and a missing folder go together in both directions: it has to be there
            // without a folder and absent with one.
            EXPECT_EQ(note != nullptr, !c.folder);
            if (note) {
                EXPECT_EQ(static_cast<QLabel*>(note)->text(),
                          QStringLiteral("Try again needs the folder from that scan, which isn't saved."));
            }
            // QPushButton ignores click() while disabled, so the case without a folder records no
            // scan, and the other records its folder once for each of the two stages.
            retry->click();
        }
        const QStringList expected = c.folder ? QStringList{*c.folder, *c.folder} : QStringList();
        EXPECT_EQ(scans, expected);
    }
}

TEST_F(ScanOutcomeTest, ErrorScreenWordsTheCodeAndShowsDiskFigures)
{
    open();
    ScanProgressState disk = failed(ScanStage::error, QStringLiteral("insufficient_disk"));
    // With the message gone, the details block checked at the end has to appear without any error
    // text from the engine.
    disk.errorMessage.reset();
    disk.diskNeededBytes = 3 * kGiB;
    disk.diskFreeBytes = 512 * kMiB;
    publish(disk);
    EXPECT_NE(labelReading(QStringLiteral("Not enough disk space")), nullptr);
    EXPECT_NE(labelReading(QStringLiteral(
                  "There isn't enough free space to prepare your library. Free up space, then try again.")),
              nullptr);
    ASSERT_NE(shown(OutcomeBlocks::kDiskKey), nullptr);
    // The figures are worked out in powers of 1024 although they read GB and MB. In powers of 1000
    // the same bytes would come out as 3.2 GB and 537 MB.
    EXPECT_NE(labelReading(QStringLiteral("3.0 GB needed. 512 MB free.")), nullptr);
    EXPECT_NE(shown(ScanFailureScreen::kErrorDetailsKey), nullptr);

    publish(failed(ScanStage::error, QStringLiteral("scan_interrupted")));
    EXPECT_NE(labelReading(QStringLiteral("Scan didn't finish")), nullptr);
    EXPECT_NE(labelReading(QStringLiteral(
                  "The scan was interrupted. Scan the same folder again to pick up where it left off.")),
              nullptr);
    EXPECT_EQ(shown(OutcomeBlocks::kDiskKey), nullptr);
}

TEST_F(ScanOutcomeTest, PickAnotherFolderHidesOnlyThatSnapshot)
{
    open();
    ScanProgressState empty;
    empty.stage = ScanStage::completed;
    empty.filesFound = 0;
    empty.directory = QStringLiteral("/home/you/Downloads");
    publish(empty);
    ASSERT_NE(shown(NoMusicScreen::kKey), nullptr);
    EXPECT_NE(labelReading(QStringLiteral("Quorbel looked in /home/you/Downloads. Pick the folder where your music is.")),
              nullptr);

    shown<QPushButton>(NoMusicScreen::kPickKey)->click();
    EXPECT_EQ(wizard->screen(), OnboardingScreen::folder);
    // Publishing a report makes the wizard rebuild without a new snapshot, which would bring the
    // outcome back if the choice were not remembered.
    capabilities.publish(EngineCapabilityReport{{}, QStringLiteral("complete"), std::nullopt});
    EXPECT_EQ(wizard->screen(), OnboardingScreen::folder) << "a rebuild keeps the same snapshot hidden";

    // The argument is copied into another shared pointer, so the content is equal but the identity
    // differs, and identity is what decides whether the outcome stays hidden.
    publish(empty);
    EXPECT_EQ(wizard->screen(), OnboardingScreen::outcome) << "an equal but new snapshot shows again";
    EXPECT_NE(shown(NoMusicScreen::kKey), nullptr);
}

TEST_F(ScanOutcomeTest, SummaryOffersTheMixOnlyWhenEnoughSongsAreReady)
{
    open();
    ScanProgressState ready;
    ready.stage = ScanStage::completed;
    ready.filesFound = 30;
    ready.localized = 25;
    ready.requiredToMix = 20;
    ready.backfillPending = 1;
    publish(ready);
    EXPECT_NE(labelReading(QStringLiteral("25 songs are ready for a mix. The rest are still getting ready.")), nullptr);
    EXPECT_NE(labelReading(QStringLiteral("1 more song is getting ready in the background.")), nullptr);
    auto* play = shown<QPushButton>(ScanSummaryScreen::kPlayKey);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->text(), QStringLiteral("Play mix"));

    // Changing this local state does not touch the snapshot already published, because publish
    // took a copy. Now 5 is below the required 20, where 25 was above it, so the play button gives
    // way to the shortfall text.
    ready.localized = 5;
    ready.backfillPending = 0;
    publish(ready);
    EXPECT_EQ(shown(ScanSummaryScreen::kPlayKey), nullptr);
    auto* shortfall = shown<QLabel>(ScanSummaryScreen::kShortfallKey);
    ASSERT_NE(shortfall, nullptr);
    EXPECT_EQ(shortfall->text(), QStringLiteral("5 of the 20 songs a mix needs are ready. Add more music any time."));

    shown<QPushButton>(ScanSummaryScreen::kDoneKey)->click();
    EXPECT_EQ(doneCalls, 1);
}

}  // namespace
