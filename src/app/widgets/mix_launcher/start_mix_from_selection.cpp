/*
 * Runs one mix launch as a single coroutine in fixed stages: read the current state, ask the
 * questions that apply, apply the selection to the playlist store, send the request, then report
 * and press play. Until the selection is applied, a dismissed question or a vanished page ends the
 * launch with nothing changed. After that the widget is no longer used, and the store, messenger
 * and launcher are held in guarded pointers because they may go during a wait. A blend ends after
 * the store step and sends no request.
 */
#include "widgets/mix_launcher/start_mix_from_selection.h"

#include "generated/product_copy.h"
#include "services/mix/launch_request.h"
#include "state/library/playlist_store.h"
#include "state/mix_status_store.h"
#include "utils/app_log.h"
#include "utils/failure_copy.h"
#include "widgets/mix_launcher/launch_questions.h"
#include "widgets/mix_launcher/mix_launcher.h"
#include "widgets/mix_launcher/mix_status_readers.h"
#include "widgets/mix_launcher/vocals_are_thin.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/overlay/replacing_snack_bar.h"
#include "widgets/shell/app_shell.h"

#include <stdexcept>
#include <QCoroTask>

namespace {

// Applies the selection: both lanes following main, or main alone with
// vocals from every song.
QCoro::Task<bool> applySelection(QPointer<PlaylistStore> store, QStringList playlists, bool widen)
{
    if (!widen) {
        QCoro::Task<bool> both = store->setMixSelection(playlists);
        co_return co_await std::move(both);
    }
    // The lanes are set one after the other: vocals are touched only once main has succeeded. The
    // store is checked again after the wait, since it can be destroyed while this coroutine is
    // suspended.
    QCoro::Task<bool> main = store->setPlaylists(playlists, PlaylistStore::kMain);
    if (!co_await std::move(main) || !store)
        co_return false;
    // The empty list stands for vocals from every song.
    QCoro::Task<bool> vocals = store->setVocalsSelection({});
    co_return co_await std::move(vocals);
}

// Picks the text, key and duration together, so that they always match. The first case that
// applies wins: missing vocals, then a chosen opening song, then a previous mix that was kept,
// then the plain message.
QString startedMessage(const MixStartReply& reply, const QString& label, const std::optional<OpenerSeed>& seed,
                       QString* key, qint64* durationMs)
{
    *key = MixLaunchKeys::kStarted;
    *durationMs = MixLaunchKeys::kResultMs;
    // Checked first, so a launch with a seed and no vocals shows the vocals notice, for 8 seconds
    // instead of 5, and does not mention the opening song.
    if (reply.noVocalsAvailable) {
        *key = MixLaunchKeys::kStartedNoVocals;
        *durationMs = MixLaunchKeys::kLongResultMs;
        return ProductCopy::mixLaunchNoVocals(label);
    }
    if (seed)
        return ProductCopy::mixLaunchStartedWithSong(label, seed->label);
    // A new mix whose previous name is absent or empty falls through to the plain message, which
    // needs no name.
    if (reply.createdNewMix && reply.previousName && !reply.previousName->isEmpty())
        return ProductCopy::mixLaunchStartedKeepsPrevious(label, *reply.previousName);
    return ProductCopy::mixLaunchStarted(label);
}

}  // namespace

QCoro::Task<> startMixFromSelection(QWidget* context, MixLaunchServices services, QString label,
                                    std::optional<qint64> songCount, std::optional<OpenerSeed> seed,
                                    QStringList playlists)
{
    using namespace MixLaunchKeys;
    // The raw `context` pointer is passed to a later question only after this guard has shown that
    // the widget survived the wait before it.
    const QPointer<QWidget> mounted(context);
    const QPointer<MixLauncher> launcher = MixLauncher::maybeOf(context);
    const QPointer<PlaylistStore> store = services.playlists;
    if (!store)
        throw std::logic_error("starting a mix needs the playlist store");
    const QPointer<OverlayHost> messenger = OverlayHost::of(context);
    // Read before any question, so a failure message further down uses the connection state from
    // the start of the launch.
    const bool connected = services.connected();
    // An unknown running state counts as not running. An unknown timeline takes the running state
    // instead, so when both are unknown no blend or rebuild question is asked.
    const bool running = MixStatusReaders::mixRunningOrNull(services.status).value_or(false);
    const bool hasTimeline = MixStatusReaders::mixHasTimelineOrNull(services.status).value_or(running);

    bool widen = false;
    // Only a single playlist is tested for thin vocals; an empty selection or several playlists
    // skip the test and keep `widen` false.
    if (playlists.size() == 1) {
        QCoro::Task<bool> thinTest = VocalsAreThin::check(services.queries, playlists.front(), songCount);
        const bool thin = co_await std::move(thinTest);
        if (!mounted)
            co_return;
        if (thin) {
            QCoro::Task<std::optional<bool>> sheet = LaunchQuestions::showThinVocalsSheet(context, playlists.front());
            const std::optional<bool> answer = co_await std::move(sheet);
            // No answer cancels the launch, while false goes on with vocals from the same playlist
            // and true widens them to every song.
            if (!answer || !mounted)
                co_return;
            widen = *answer;
        }
    }

    bool blend = false;
    // This question needs a missing seed and the rebuild question below needs a seed, so one
    // launch asks at most one of the two. Either can still follow the thin vocals question.
    if (!seed && running) {
        QCoro::Task<std::optional<MixWhileLive>> sheet = LaunchQuestions::showNowOrBlendSheet(
            context, MixStatusReaders::mixNameOrNull(services.status), MixStatusReaders::mixIsPlayingOrNull(services.status),
            label);
        const std::optional<MixWhileLive> answer = co_await std::move(sheet);
        if (!answer || !mounted)
            co_return;
        blend = *answer == MixWhileLive::blendOver;
    }
    // A stopped mix that still has a timeline is also asked about, because starting from a song
    // rebuilds it.
    if (seed && (running || hasTimeline)) {
        QCoro::Task<std::optional<bool>> sheet = LaunchQuestions::showRebuildFromSongSheet(context, hasTimeline, seed->label);
        const std::optional<bool> answer = co_await std::move(sheet);
        // Comparing the optional with true makes a dismissed sheet and an explicit no end the
        // launch alike.
        if (answer != true || !mounted)
            co_return;
    }

    // From here on the launch runs to its end, also when `context` goes.
    const QStringList vocals = widen ? QStringList() : playlists;
    // The store must accept the selection before anything is sent; on failure the launch stops
    // here and no request goes out.
    QCoro::Task<bool> apply = applySelection(store, playlists, widen);
    const bool applied = co_await std::move(apply);
    if (!applied) {
        // A store that went during the wait has no error left to read, so the launch ends without
        // a message.
        if (!store)
            co_return;
        const std::optional<QString>& error = store->actionError();
        // The cause is copied out before `clearActionError` runs below, as `error` may refer to
        // the store's own value. A blank error gives the general advice.
        const QString cause = error && !error->trimmed().isEmpty() ? *error : QStringLiteral("Try again.");
        showReplacingSnackBar(messenger, ProductCopy::mixLaunchSelectionFailed(label, cause), kSelectionFailed,
                              SnackBar::kDefaultDurationMs, true);
        store->clearActionError();
        co_return;
    }
    // For a blend the applied selection is the whole job: the running mix goes on and no start
    // request is sent.
    if (blend) {
        showReplacingSnackBar(messenger, ProductCopy::mixLaunchBlendStarted(label), kBlend, kResultMs);
        co_return;
    }

    QCoro::Task<EngineResult<MixStartReply>> request = sendLaunchRequest(services.link, seed, running, playlists, vocals);
    const EngineResult<MixStartReply> reply = co_await std::move(request);
    if (!reply.ok()) {
        const EngineFailure& failure = reply.error();
        if (!failure.isRefusal())
            AppLog::w(QStringLiteral("mix"), QStringLiteral("start_mix failed"), failure.detail());
        const QString message = failure.isRefusal()
                                    ? failure.sentence().value_or(QStringLiteral("Couldn't start the mix. Try again."))
                                    : FailureCopy::sentenceFor(failure, QStringLiteral("start the mix"), connected);
        showReplacingSnackBar(messenger, message, kStartFailed, SnackBar::kDefaultDurationMs, true);
        co_return;
    }
    // The engine accepted the request but a mix was already running, so this reports a blend,
    // shows the mix tab and skips pressing play.
    if (reply->alreadyRunning) {
        showReplacingSnackBar(messenger, ProductCopy::mixLaunchBlendAlreadyRunning(label), kBlend, kResultMs);
        if (launcher)
            launcher->selectTab(AppShell::kLiveMix);
        co_return;
    }

    QString key;
    qint64 durationMs = 0;
    const QString message = startedMessage(*reply, label, seed, &key, &durationMs);
    showReplacingSnackBar(messenger, message, key, durationMs);
    if (launcher)
        launcher->selectTab(AppShell::kLiveMix);

    // Playing is tried only after the start was reported, as it can take long: the poll interval
    // is 1 second and the limit 90 seconds. A false result replaces the started message with
    // advice to press play later.
    QCoro::Task<bool> play = playLaunchedMix(services.link, kPlayMinSurplus, std::chrono::milliseconds(kPlayPollMs),
                                             std::chrono::milliseconds(kPlayTimeoutMs));
    const bool playing = co_await std::move(play);
    if (!playing) {
        showReplacingSnackBar(messenger, QStringLiteral("The mix isn't ready to play yet. Wait a minute, then press play."),
                           kPlayTimeout, kLongResultMs);
    }
}
