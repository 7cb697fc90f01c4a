#include "widgets/mix_launcher/send_rebuild_mix_with_seed.h"

#include "generated/product_copy.h"
#include "services/engine_link/web_socket_service.h"
#include "utils/app_log.h"
#include "utils/exception_text.h"
#include "utils/failure_copy.h"
#include "utils/json_element_of.h"
#include "widgets/mix_launcher/launch_request.h"
#include "widgets/mix_launcher/launch_snack_bar.h"
#include "widgets/mix_launcher/start_mix_from_selection.h"
#include "widgets/overlay/overlay_host.h"
#include <QCoroTask>
#include <simdjson.h>

QCoro::Task<bool> sendRebuildMixWithSeed(QWidget* context, MixLaunchServices services, QStringList mainPlaylists,
                                         OpenerSeed seed, QStringList vocalPlaylists)
{
    using namespace MixLaunchKeys;
    const QPointer<OverlayHost> messenger = OverlayHost::of(context);
    const bool connected = services.connected();
    std::optional<EngineFrame> reply;
    std::exception_ptr failure;
    try {
        QCoro::Task<EngineFrame> request = sendLaunchRequest(services.link, seed, false, mainPlaylists, vocalPlaylists);
        reply.emplace(co_await std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        AppLog::w(QStringLiteral("mix"), QStringLiteral("rebuild_mix_with_seed failed"), exceptionText(failure));
        showLaunchSnackBar(messenger, FailureCopy::userMessageFor(failure, QStringLiteral("rebuild the mix"), connected),
                           kRebuildFailed, SnackBar::kDefaultDurationMs, true);
        co_return false;
    }
    if (reply->text("status") == QStringLiteral("success")) {
        showLaunchSnackBar(messenger, ProductCopy::mixLaunchRebuildStarted(seed.label), kRebuildStarted, kResultMs);
        co_return true;
    }
    showLaunchSnackBar(messenger,
                       FailureCopy::mixStartFailureMessage(jsonElementOf(reply->object()),
                                                           QStringLiteral("Couldn't rebuild the mix. Try again.")),
                       kRebuildFailed, kResultMs, true);
    co_return false;
}
