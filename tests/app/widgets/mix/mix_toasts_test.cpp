/*
 * Exercises the snack bars that mix events raise, on the fixture's overlay and its clock. The
 * tests record events in a store, let the toast objects react, then read the key, text and buttons
 * of the snack bar on screen. Toasts that follow counters use up an event even when it can't be
 * shown, while those that follow a signature look after a turn of the event loop and try again
 * later. Advancing the overlay clock ends the current snack bar and lets a queued one in.
 */
#include "widgets/mix/audio_dropout_toast.h"
#include "services/mix/mix_status_apply.h"
#include "widgets/mix/gpu_install_defect_toast.h"
#include "widgets/mix/mix_restore_notice_toast.h"
#include "widgets/mix/stem_decode_failure_toast.h"
#include "widgets/mix/tap_give_up_toast.h"

#include "models/engine/gpu_install_defect.h"
#include "models/engine/tap_refusal.h"
#include "state/mix_status_store.h"
#include "support/parsed_json.h"
#include "support/support_fixture.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {

using TestSupport::ParsedJson;

// The connection class decides between the two exhausted sentences below: the host is told how to
// add songs, the guest is pointed to the host.
const QString kSilent = QStringLiteral("The mix went silent for a moment. Rebuilding that part now.");
const QString kHostExhausted =
    QStringLiteral("The mix can't continue with your Main songs. Pick more playlists for Main songs, or choose Everything.");
const QString kGuestExhausted = QStringLiteral("The mix ran out of songs to play. The host can add more.");

// The state stays healthy even for an active stall, so a toast that appears has reacted to the
// stall fields and not to the state.
GenerationBackpressureReport stall(bool active, std::optional<QString> reason = std::nullopt)
{
    GenerationBackpressureReport report;
    report.stallActive = active;
    report.stallReason = std::move(reason);
    report.state = QStringLiteral("healthy");
    return report;
}

// The device name and the probe text stay fixed, so two defects made here differ by kind, torch
// version or CUDA build.
GpuInstallDefect defect(const QString& kind, std::optional<QString> torchVersion, std::optional<QString> cudaBuild)
{
    return GpuInstallDefect(kind, {QStringLiteral("RTX 4070")}, QStringLiteral("probe"), std::move(torchVersion),
                            std::move(cudaBuild));
}

class MixToastsTest : public SupportFixture {
protected:
    [[nodiscard]] QString currentKey() const
    {
        // The overlay carries the snack bar's key as the widget's objectName; an empty string
        // means that nothing is on screen.
        return overlay->currentSnackBar() ? overlay->currentSnackBar()->objectName() : QString();
    }
    // The button with this key on the snack bar on screen, or null.
    [[nodiscard]] QPushButton* currentAction(const QString& key) const
    {
        return overlay->currentSnackBar() ? overlay->currentSnackBar()->findChild<QPushButton*>(key) : nullptr;
    }
    // Lets queued work (the signature toasts' first look) run.
    static void turn() { QCoreApplication::processEvents(); }

    // Puts an unrelated snack bar on screen, so a test can tell a toast that replaces it from one
    // that queues behind it.
    void showOther(qint64 durationMs = 4000)
    {
        SnackBar other;
        other.message = QStringLiteral("Other");
        other.key = QStringLiteral("other");
        other.durationMs = durationMs;
        overlay->showSnackBar(other);
    }
};

TEST_F(MixToastsTest, ADropoutShowsForSixSecondsInPlaceOfTheSnackBarOnScreenAndItsEndShowsNothing)
{
    mixStore.recordAudioDropout(QStringLiteral("start"), std::nullopt);  // before the toast: never shown
    new AudioDropoutToast(&mixStore, page.get());
    // An end shows nothing by itself, and the empty overlay also shows that the start recorded
    // before the toast existed isn't replayed.
    mixStore.recordAudioDropout(QStringLiteral("end"), std::nullopt);
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);

    showOther();
    mixStore.recordAudioDropout(QStringLiteral("start"), std::nullopt);
    EXPECT_EQ(currentKey(), AudioDropoutToast::kSnackBarKey);
    EXPECT_EQ(snackBarText(), kSilent);
    // The dropout took the screen at once. An empty queue means the other snack bar was dropped
    // and won't return afterwards.
    EXPECT_EQ(overlay->queuedSnackBarCount(), 0);
    // The end arrives while the toast is up and must not cut it short: it is still there at 5999
    // ms and gone at 6000.
    mixStore.recordAudioDropout(QStringLiteral("end"), std::nullopt);
    overlayClock.advanceMs(5999);
    EXPECT_EQ(currentKey(), AudioDropoutToast::kSnackBarKey);
    overlayClock.advanceMs(1);
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);
}

TEST_F(MixToastsTest, AStallShowsTheExhaustedTextOnlyWhenItBeginsForWantOfAFollowingSong)
{
    new AudioDropoutToast(&mixStore, page.get());

    mixStore.recordGenerationBackpressure(stall(true, QStringLiteral("slow_render")));
    // The reason changes, but the stall was already active, so this is no new beginning. The toast
    // acts on the step from inactive to active and takes the reason given at that step.
    mixStore.recordGenerationBackpressure(stall(true, QStringLiteral("forced_exit_no_candidate")));  // same stall
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);
    // Without this inactive report the next one would continue the old stall and show nothing.
    mixStore.recordGenerationBackpressure(stall(false));

    mixStore.recordGenerationBackpressure(stall(true, QStringLiteral("forced_exit_no_candidate")));
    EXPECT_EQ(snackBarText(), kHostExhausted);
    // The exhausted text stays for 30 seconds, against six for the plain dropout text.
    overlayClock.advanceMs(29'999);
    EXPECT_EQ(snackBarText(), kHostExhausted);
    overlayClock.advanceMs(1);
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);

    // A dropout while the main songs are exhausted says so, in the guest's words for a guest.
    mixStore.setConnectionClass(ConnectionClass::guest);
    // The last stall report is still active with the no-candidate reason, and that state makes the
    // dropout use the exhausted text instead of kSilent.
    mixStore.recordAudioDropout(QStringLiteral("start"), std::nullopt);
    EXPECT_EQ(snackBarText(), kGuestExhausted);
}

TEST_F(MixToastsTest, ATapToastShowsOneAtATimeAndPassesOverWhatHappensMeanwhile)
{
    new TapGiveUpToast(&mixStore, nullptr, page.get());
    showOther(4000);

    mixStore.recordTapGiveUp(QStringLiteral("transport_play"), QStringLiteral("busy"), std::nullopt);
    EXPECT_EQ(currentKey(), QStringLiteral("other"));  // it waits behind the snack bar on screen
    // The other snack bar's 4000 ms run out here, and the queued tap toast takes its place.
    overlayClock.advanceMs(4000);
    EXPECT_EQ(snackBarText(), QStringLiteral("The host is busy. Try again in a moment."));

    // A second give-up while a tap toast is up isn't queued, so no outdated message follows when
    // the first one ends after 6000 ms.
    mixStore.recordTapGiveUp(QStringLiteral("set_active_lane"), QStringLiteral("too-stale"), std::nullopt);
    EXPECT_EQ(overlay->queuedSnackBarCount(), 0);
    overlayClock.advanceMs(6000);
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);  // the second was consumed without a toast

    // The action chooses the first sentence and the refusal the second: set_active_lane gives
    // "Couldn't switch the vocal." and the reason preparing gives the rest.
    TapRefusal refusal;
    refusal.code = QStringLiteral("lane_bed_unavailable");
    refusal.laneBedReason = QStringLiteral("preparing");
    mixStore.recordExpectedRefusal(QStringLiteral("set_active_lane"), refusal);
    EXPECT_EQ(snackBarText(), QStringLiteral("Couldn't switch the vocal. This song is still preparing for mashups."));
    // Clears the screen first, since an event that arrives while a tap toast is up is passed over,
    // as the too-stale one was.
    overlay->removeCurrentSnackBar();

    mixStore.recordTapHostHolding(QStringLiteral("r1"), QStringLiteral("queue_drop"));
    EXPECT_EQ(snackBarText(), QStringLiteral("The host got your tap to queue the drop and is still working on it."));
}

TEST_F(MixToastsTest, AGiveUpOffersDiagnosticsToAHostAndStemFailuresReplaceWhatIsOnScreen)
{
    connectToSim();
    new TapGiveUpToast(&mixStore, services.get(), page.get());
    new StemDecodeFailureToast(&mixStore, services.get(), page.get());

    mixStore.recordTapGiveUp(QStringLiteral("new_mix"), QStringLiteral("outbox-overflow"), std::nullopt);
    EXPECT_EQ(snackBarText(), QStringLiteral("Couldn't reach the host to start a new mix. Check the connection."));
    // The diagnostics button depends on the connection class: it is present here and missing
    // below, once the class is guest.
    EXPECT_NE(currentAction(QStringLiteral("send_diagnostics_snackbar_action")), nullptr);

    // The give-up toast is still on screen, so the new key shows that a stem failure replaces it
    // instead of waiting.
    mixStore.recordStemDecodeFailure(2);
    EXPECT_EQ(currentKey(), StemDecodeFailureToast::kSnackBarKey);
    EXPECT_EQ(snackBarText(), QStringLiteral("Part of the mix is silent because a song couldn't be read."));
    EXPECT_NE(currentAction(QStringLiteral("send_diagnostics_snackbar_action")), nullptr);
    overlayClock.advanceMs(12'000);
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);

    mixStore.setConnectionClass(ConnectionClass::guest);
    // The argument is a running total and not an increment: 2 has been seen already and changes
    // nothing, while 3 raises the toast again.
    mixStore.recordStemDecodeFailure(2);  // not a larger total
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);
    mixStore.recordStemDecodeFailure(3);
    ASSERT_EQ(currentKey(), StemDecodeFailureToast::kSnackBarKey);
    EXPECT_EQ(currentAction(QStringLiteral("send_diagnostics_snackbar_action")), nullptr);
}

TEST_F(MixToastsTest, TheGpuDefectSentenceShowsOncePerSignatureInAllPagesOfTheRun)
{
    // The defect is set before the toast exists. Unlike an earlier dropout it still shows, though
    // not from within the constructor.
    mixStore.setGpuInstallDefect(defect(QStringLiteral("cpu_torch"), QStringLiteral("2.3.0"), std::nullopt));
    auto* toast = new GpuInstallDefectToast(&mixStore, page.get());
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);
    turn();  // a defect already present shows after the first turn
    EXPECT_EQ(currentKey(), GpuInstallDefectToast::kSnackBarKey);
    EXPECT_EQ(snackBarText(), QStringLiteral("Your RTX 4070 isn't being used. Reinstall Quorbel to fix it."));
    // The button's key is the snack bar's key with _dismiss added. It has to be looked up while
    // the snack bar is up, because currentAction searches the one on screen.
    QPushButton* dismiss = currentAction(GpuInstallDefectToast::kSnackBarKey + QStringLiteral("_dismiss"));
    ASSERT_NE(dismiss, nullptr);
    EXPECT_EQ(dismiss->text(), QStringLiteral("Dismiss"));
    dismiss->click();
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);

    // The same defect again, or a new page in the same run, shows nothing.
    delete toast;
    // This toast object is new and still stays silent, so the record of shown signatures outlives
    // the object that showed them.
    new GpuInstallDefectToast(&mixStore, page.get());
    turn();
    // Clearing the defect doesn't clear that record: the same signature set again brings up
    // nothing.
    mixStore.setGpuInstallDefect(std::nullopt);
    mixStore.setGpuInstallDefect(defect(QStringLiteral("cpu_torch"), QStringLiteral("2.3.0"), std::nullopt));
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);

    // Another torch version is another signature; it waits behind the snack bar on screen.
    showOther();
    // The torch version and the CUDA build both differ from the first defect, and the sentence now
    // adds the driver advice that the defect without a build didn't get.
    mixStore.setGpuInstallDefect(defect(QStringLiteral("cpu_torch"), QStringLiteral("2.4.0"), QStringLiteral("12.1")));
    EXPECT_EQ(currentKey(), QStringLiteral("other"));
    overlayClock.advanceMs(4000);
    EXPECT_EQ(snackBarText(),
              QStringLiteral("Your RTX 4070 isn't being used. Reinstall Quorbel, and if it happens again, update your NVIDIA driver."));
    overlayClock.advanceMs(29'999);
    EXPECT_EQ(currentKey(), GpuInstallDefectToast::kSnackBarKey);
    overlayClock.advanceMs(1);
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);
}

TEST_F(MixToastsTest, WithoutAMessengerCounterToastsConsumeAndSignatureToastsRetry)
{
    QWidget detached;  // no overlay host above it
    auto* tap = new TapGiveUpToast(&mixStore, nullptr, &detached);
    auto* gpu = new GpuInstallDefectToast(&mixStore, &detached);
    // Uses up the signature toast's first look while no defect is set, so what it does later comes
    // from store notifications.
    turn();
    mixStore.recordTapGiveUp(QStringLiteral("transport_pause"), QStringLiteral("busy"), std::nullopt);
    // The kind differs from the cpu_torch defects shown in the test above, so a signature
    // remembered from there can't keep this one silent.
    mixStore.setGpuInstallDefect(defect(QStringLiteral("no_cuda_retry"), std::nullopt, std::nullopt));

    // The page has an overlay above it, so from here on both toasts have somewhere to show. The
    // page also becomes their owner in place of the local widget.
    tap->setParent(page.get());
    gpu->setParent(page.get());
    mixStore.recordStemDecodeFailure(1);  // a later notification, of the counters the tap toast follows
    EXPECT_EQ(currentKey(), GpuInstallDefectToast::kSnackBarKey);
    EXPECT_EQ(overlay->queuedSnackBarCount(), 0);  // the give-up stayed consumed
}

// One row: a suffix for the test's name, the notice as JSON, and the sentence expected for it.
struct RestoreCase {
    const char* name;
    const char* notice;
    const char* text;
};

class MixRestoreNoticeText : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(MixRestoreNoticeText, ReadsTheKind)
{
    // The notice is read from JSON through fromWire, so the rows cover the field names as well as
    // the wording.
    const ParsedJson value(GetParam().notice);
    const std::optional<MixRestoreNotice> notice = MixRestoreNotice::fromWire(value.element());
    ASSERT_TRUE(notice);
    EXPECT_EQ(MixRestoreNoticeToast::textFor(*notice), QString::fromUtf8(GetParam().text));
}

// Optional fields pick the sentence: an unreadable mix with kept_as names the copy, and without it
// points to the mixes folder. An incomplete migration without a folder, or an unknown kind, falls
// back to the message as sent. The other rows carry "m", which would show up if the message were
// used by mistake.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MixRestoreNoticeText,
    ::testing::Values(
        RestoreCase{"unreadable_kept", R"({"kind":"mix_unreadable","mix_name":"Fri","message":"m","kept_as":"Fri.bad"})",
                    R"(Couldn't read "Fri", so a new mix was opened. A copy of the unreadable file was kept as Fri.bad.)"},
        RestoreCase{"unreadable", R"({"kind":"mix_unreadable","mix_name":"Fri","message":"m"})",
                    R"(Couldn't read "Fri", so a new mix was opened. The unreadable file is still in your mixes folder.)"},
        RestoreCase{"migration_incomplete", R"({"kind":"mix_migration_incomplete","mix_name":"Fri","message":"m","folder":"old"})",
                    R"(Couldn't finish updating "Fri", so a new mix was opened. The original files are in the old folder next to your mixes.)"},
        RestoreCase{"migration_incomplete_without_folder", R"({"kind":"mix_migration_incomplete","mix_name":"Fri","message":"As sent."})",
                    "As sent."},
        RestoreCase{"open_failed", R"({"kind":"mix_open_failed","mix_name":"Fri","message":"m"})",
                    R"(Couldn't open "Fri", so a new mix was opened. Open it again from Saved mixes to retry.)"},
        RestoreCase{"unknown_kind", R"({"kind":"mix_gone","mix_name":"Fri","message":"The engine's words."})",
                    "The engine's words."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixToastsTest, ARestoreNoticePresentBeforeThePageShowsOnceAfterItsFirstTurn)
{
    MixStatusStore status(clock);
    const ParsedJson reply(
        R"({"status":"success","mix_restore":{"kind":"mix_migration_failed","mix_name":"Sat","message":"restore-once"}})");
    applyMixStatusReply(status, reply.object());
    new MixRestoreNoticeToast(&status, page.get());
    new MixRestoreNoticeToast(nullptr, page.get());  // without the store: nothing, no error
    turn();
    EXPECT_EQ(snackBarText(), QStringLiteral("Couldn't update \"Sat\" for this version, so a new mix was opened. Your saved "
                                             "mix wasn't changed. Open it again from Saved mixes to retry."));
    overlay->removeCurrentSnackBar();
    // The same reply brings the same notice again, and a notice that has been shown isn't
    // repeated.
    applyMixStatusReply(status, reply.object());
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);
}

}  // namespace
