/*
 * Presents request outcomes on an overlay host. A plain sentence is packed into a SnackBar here,
 * while a refusal is logged and handed to reportEngineFailure with the caller's sentence in place
 * of its own.
 */
#include "widgets/song_detail/library_snack_bars.h"

#include "utils/app_log.h"
#include "utils/engine_failure.h"
#include "widgets/failure/engine_failure_report.h"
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

void reportRefusal(OverlayHost* messenger, const QString& key, const QString& sentence, const EngineFailure& refusal,
                   const QString& what)
{
    // Logged ahead of the host test, because callers often report after an await, when their host
    // may already be gone and the log is the only trace left.
    AppLog::w(QStringLiteral("library"), what + QStringLiteral(" refused"), refusal.details());
    if (!messenger)
        return;
    // The sentence is the screen's; the connection state plays no part in it.
    reportEngineFailure(*messenger, refusal.withSentence(sentence), what, true,
                        FailureSnackBarOptions{std::chrono::milliseconds(6000), key});
}

}  // namespace LibrarySnackBars
