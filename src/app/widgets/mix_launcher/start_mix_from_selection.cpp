#include "widgets/mix_launcher/start_mix_from_selection.h"

#include "generated/product_copy.h"
#include "services/gestures/gesture_requests.h"
#include "services/engine_link/web_socket_service.h"
#include "state/library/playlist_store.h"
#include "state/mix_status_store.h"
#include "utils/app_log.h"
#include "utils/exception_text.h"
#include "utils/failure_copy.h"
#include "utils/json_element_of.h"
#include "widgets/mix_launcher/launch_questions.h"
#include "widgets/mix_launcher/launch_request.h"
#include "widgets/mix_launcher/launch_snack_bar.h"
#include "widgets/mix_launcher/mix_launcher.h"
#include "widgets/mix_launcher/mix_status_readers.h"
#include "widgets/mix_launcher/vocals_are_thin.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/shell/app_shell.h"

#include <stdexcept>
#include <QCoroTask>
#include <simdjson.h>

namespace {

bool warnsNoVocals(const EngineFrame& reply)
{
    const std::optional<simdjson::dom::element> warnings = reply.member("warnings");
    if (!warnings || !warnings->is_array())
        return false;
    const simdjson::dom::array list = warnings->get_array().value_unsafe();
    for (const simdjson::dom::element warning : list) {
        if (warning.is_string() && warning.get_string().value_unsafe() == "no_vocals_available")
            return true;
    }
    return false;
}

// Applies the selection: both lanes following main, or main alone with
// vocals from every song.
QCoro::Task<bool> applySelection(QPointer<PlaylistStore> store, QStringList playlists, bool widen)
{
    if (!widen) {
        QCoro::Task<bool> both = store->setMixSelection(playlists);
        co_return co_await std::move(both);
    }
    QCoro::Task<bool> main = store->setPlaylists(playlists, PlaylistStore::kMain);
    if (!co_await std::move(main) || !store)
        co_return false;
    QCoro::Task<bool> vocals = store->setVocalsSelection({});
    co_return co_await std::move(vocals);
}

QString startedMessage(const EngineFrame& reply, const QString& label, const std::optional<OpenerSeed>& seed,
                       QString* key, qint64* durationMs)
{
    *key = MixLaunchKeys::kStarted;
    *durationMs = MixLaunchKeys::kResultMs;
    if (warnsNoVocals(reply)) {
        *key = MixLaunchKeys::kStartedNoVocals;
        *durationMs = MixLaunchKeys::kLongResultMs;
        return ProductCopy::mixLaunchNoVocals(label);
    }
    if (seed)
        return ProductCopy::mixLaunchStartedWithSong(label, seed->label);
    if (reply.isTrue("created_new_mix")) {
        if (const std::optional<QString> previous = reply.nonEmptyText("previous_name"))
            return ProductCopy::mixLaunchStartedKeepsPrevious(label, *previous);
    }
    return ProductCopy::mixLaunchStarted(label);
}

}  // namespace

QCoro::Task<> startMixFromSelection(QWidget* context, MixLaunchServices services, QString label,
                                    std::optional<qint64> songCount, std::optional<OpenerSeed> seed,
                                    QStringList playlists)
{
    using namespace MixLaunchKeys;
    const QPointer<QWidget> mounted(context);
    const QPointer<MixLauncher> launcher = MixLauncher::maybeOf(context);
    const QPointer<PlaylistStore> store = services.playlists;
    if (!store)
        throw std::logic_error("starting a mix needs the playlist store");
    const QPointer<OverlayHost> messenger = OverlayHost::of(context);
    const bool connected = services.connected();
    const bool running = MixStatusReaders::mixRunningOrNull(services.status).value_or(false);
    const bool hasTimeline = MixStatusReaders::mixHasTimelineOrNull(services.status).value_or(running);

    bool widen = false;
    if (playlists.size() == 1) {
        QCoro::Task<bool> thinTest = VocalsAreThin::check(services.request, playlists.front(), songCount);
        const bool thin = co_await std::move(thinTest);
        if (!mounted)
            co_return;
        if (thin) {
            QCoro::Task<std::optional<bool>> sheet = LaunchQuestions::showThinVocalsSheet(context, playlists.front());
            const std::optional<bool> answer = co_await std::move(sheet);
            if (!answer || !mounted)
                co_return;
            widen = *answer;
        }
    }

    bool blend = false;
    if (!seed && running) {
        QCoro::Task<std::optional<MixWhileLive>> sheet = LaunchQuestions::showNowOrBlendSheet(
            context, MixStatusReaders::mixNameOrNull(services.status), MixStatusReaders::mixIsPlayingOrNull(services.status),
            label);
        const std::optional<MixWhileLive> answer = co_await std::move(sheet);
        if (!answer || !mounted)
            co_return;
        blend = *answer == MixWhileLive::blendOver;
    }
    if (seed && (running || hasTimeline)) {
        QCoro::Task<std::optional<bool>> sheet = LaunchQuestions::showRebuildFromSongSheet(context, hasTimeline, seed->label);
        const std::optional<bool> answer = co_await std::move(sheet);
        if (answer != true || !mounted)
            co_return;
    }

    // From here on the launch runs to its end, also when `context` goes.
    const QStringList vocals = widen ? QStringList() : playlists;
    QCoro::Task<bool> apply = applySelection(store, playlists, widen);
    const bool applied = co_await std::move(apply);
    if (!applied) {
        if (!store)
            co_return;
        const std::optional<QString>& error = store->actionError();
        const QString cause = error && !error->trimmed().isEmpty() ? *error : QStringLiteral("Try again.");
        showLaunchSnackBar(messenger, ProductCopy::mixLaunchSelectionFailed(label, cause), kSelectionFailed,
                           SnackBar::kDefaultDurationMs, true);
        store->clearActionError();
        co_return;
    }
    if (blend) {
        showLaunchSnackBar(messenger, ProductCopy::mixLaunchBlendStarted(label), kBlend, kResultMs);
        co_return;
    }

    std::optional<EngineFrame> reply;
    std::exception_ptr failure;
    try {
        QCoro::Task<EngineFrame> request = sendLaunchRequest(services.link, seed, running, playlists, vocals);
        reply.emplace(co_await std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        AppLog::w(QStringLiteral("mix"), QStringLiteral("start_mix failed"), exceptionText(failure));
        showLaunchSnackBar(messenger, FailureCopy::userMessageFor(failure, QStringLiteral("start the mix"), connected),
                           kStartFailed, SnackBar::kDefaultDurationMs, true);
        co_return;
    }
    if (reply->text("status") != QStringLiteral("success")) {
        showLaunchSnackBar(messenger,
                           FailureCopy::mixStartFailureMessage(jsonElementOf(reply->object()),
                                                               QStringLiteral("Couldn't start the mix. Try again.")),
                           kStartFailed, SnackBar::kDefaultDurationMs, true);
        co_return;
    }
    if (reply->isTrue("already_running")) {
        showLaunchSnackBar(messenger, ProductCopy::mixLaunchBlendAlreadyRunning(label), kBlend, kResultMs);
        if (launcher)
            launcher->selectTab(AppShell::kLiveMix);
        co_return;
    }

    QString key;
    qint64 durationMs = 0;
    const QString message = startedMessage(*reply, label, seed, &key, &durationMs);
    showLaunchSnackBar(messenger, message, key, durationMs);
    if (launcher)
        launcher->selectTab(AppShell::kLiveMix);

    bool playing = false;
    if (services.link) {
        GestureRequests gestures(*services.link);
        QCoro::Task<EngineResult<void>> play = gestures.playWhenMixReady(
            kPlayMinSurplus, std::chrono::milliseconds(kPlayPollMs), std::chrono::milliseconds(kPlayTimeoutMs));
        playing = (co_await std::move(play)).ok();
    }
    if (!playing) {
        showLaunchSnackBar(messenger, QStringLiteral("The mix isn't ready to play yet. Wait a minute, then press play."),
                           kPlayTimeout, kLongResultMs);
    }
}
