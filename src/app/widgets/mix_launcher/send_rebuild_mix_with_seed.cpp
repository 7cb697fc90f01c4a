/*
 * Sends one rebuild request and turns its reply into a snack bar and a bool. The widget is used
 * only before the request is awaited; afterwards the guarded messenger takes its place. Accepted,
 * refused and failed requests each get their own message, and only the first gives true.
 */
#include "widgets/mix_launcher/send_rebuild_mix_with_seed.h"

#include "generated/product_copy.h"
#include "services/mix/launch_request.h"
#include "utils/app_log.h"
#include "utils/failure_copy.h"
#include "widgets/mix_launcher/start_mix_from_selection.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/overlay/replacing_snack_bar.h"
#include <QCoroTask>

QCoro::Task<bool> sendRebuildMixWithSeed(QWidget* context, MixLaunchServices services, QStringList mainPlaylists,
                                         OpenerSeed seed, QStringList vocalPlaylists)
{
    using namespace MixLaunchKeys;
    // Looked up before the await, because `context` may be destroyed while the request is under
    // way; the QPointer then turns null by itself.
    const QPointer<OverlayHost> messenger = OverlayHost::of(context);
    const bool connected = services.connected();
    QCoro::Task<EngineResult<MixStartReply>> request = sendLaunchRequest(services.link, seed, false, mainPlaylists, vocalPlaylists);
    const EngineResult<MixStartReply> reply = co_await std::move(request);
    if (reply.ok()) {
        showReplacingSnackBar(messenger, ProductCopy::mixLaunchRebuildStarted(seed.label), kRebuildStarted, kResultMs);
        co_return true;
    }
    const EngineFailure& failure = reply.error();
    // A refusal shows the engine's own sentence if it has one and is not logged. Other failures
    // are logged with their detail and worded from the connection state read before sending.
    if (failure.isRefusal()) {
        showReplacingSnackBar(messenger, failure.sentence().value_or(QStringLiteral("Couldn't rebuild the mix. Try again.")),
                              kRebuildFailed, kResultMs, true);
        co_return false;
    }
    AppLog::w(QStringLiteral("mix"), QStringLiteral("rebuild_mix_with_seed failed"), failure.detail());
    showReplacingSnackBar(messenger, FailureCopy::sentenceFor(failure, QStringLiteral("rebuild the mix"), connected),
                          kRebuildFailed, SnackBar::kDefaultDurationMs, true);
    co_return false;
}
