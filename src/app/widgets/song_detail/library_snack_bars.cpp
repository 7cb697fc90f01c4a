#include "widgets/song_detail/library_snack_bars.h"

#include "services/engine_link/engine_frame.h"
#include "services/support/reply_failure_of.h"
#include "utils/app_log.h"
#include "utils/reply_failure.h"
#include "widgets/failure/failure_snack_bar.h"
#include "widgets/overlay/overlay_host.h"

namespace LibrarySnackBars {

void showPlain(OverlayHost* messenger, const QString& key, const QString& message, qint64 durationMs)
{
    if (!messenger)
        return;
    SnackBar snackBar;
    snackBar.message = message;
    snackBar.key = key;
    snackBar.durationMs = durationMs;
    messenger->showSnackBar(std::move(snackBar));
}

void _surfaceFailure(OverlayHost* messenger, const QString& key, const QString& message)
{
    showPlain(messenger, key, message);
}

void _surfaceRefusal(OverlayHost* messenger, const QString& key, const QString& message, const EngineFrame& reply,
                     const QString& what)
{
    _surfaceRefusal(messenger, key, message, replyFailureOf(reply), what);
}

void _surfaceRefusal(OverlayHost* messenger, const QString& key, const QString& message, const ReplyFailure& failure,
                     const QString& what)
{
    AppLog::w(QStringLiteral("library"), what + QStringLiteral(" refused"), failure.details());
    if (!messenger)
        return;
    showFailureSnackBar(*messenger, failure.details(), message, FailureSnackBarOptions{std::chrono::milliseconds(6000), key});
}

}  // namespace LibrarySnackBars
