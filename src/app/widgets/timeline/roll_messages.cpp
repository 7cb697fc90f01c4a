/*
 * Turns the outcome of a gesture into a snack bar on the overlay host, which is looked up from the
 * view at the moment of the call. Plain texts go through show() with their duration, while a
 * refusal with details gets the failure snack bar. If the view has been destroyed or no host is
 * found, nothing is shown.
 */
#include "widgets/timeline/roll_messages.h"

#include "utils/app_log.h"
#include "utils/edit_refusal.h"
#include "utils/exception_text.h"
#include "utils/failure_copy.h"
#include "widgets/failure/failure_snack_bar.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/timeline/roll_edit_copy.h"

void RollMessages::showSnack(const QString& text)
{
    show(text, kMessageMs);
}

void RollMessages::showDisconnected()
{
    show(RollEditCopy::kNotConnected, kDisconnectedMs);
}

void RollMessages::showSendFailure(const std::exception_ptr& error, const QString& what, bool connected)
{
    // Logging comes first and needs no host, so the failure is recorded even when no snack bar can
    // appear.
    AppLog::w(kLogTag, what + QStringLiteral(" failed"), exceptionText(error));
    showSnack(FailureCopy::userMessageFor(error, what, connected));
}

void RollMessages::showRefusal(const EditRefusal& refusal)
{
    if (!refusal.hasDetails()) {
        showSnack(refusal.message());
        return;
    }
    OverlayHost* host = _view ? OverlayHost::of(_view) : nullptr;
    if (!host)
        return;
    host->removeCurrentSnackBar();
    showFailureSnackBar(*host, refusal.details(), refusal.message());
}

void RollMessages::show(const QString& text, qint64 durationMs)
{
    OverlayHost* host = _view ? OverlayHost::of(_view) : nullptr;
    if (!host)
        return;
    host->removeCurrentSnackBar();
    SnackBar snackBar;
    snackBar.message = text;
    snackBar.durationMs = durationMs;
    host->showSnackBar(std::move(snackBar));
}
