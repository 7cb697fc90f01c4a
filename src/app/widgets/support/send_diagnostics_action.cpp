/*
 * Runs a diagnostics upload started outside the support row and shows its progress and outcome as
 * snack bars. A snack bar action starts the coroutine detached; the coroutine claims the shared
 * single-flight guard, waits a turn of the event loop, sends, and releases the guard before it
 * shows the result. The overlay host may vanish at any wait, so it is checked again before each
 * use, and the send goes on without it.
 */
#include "widgets/support/send_diagnostics_action.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "platform/clipboard.h"
#include "services/diagnostics/diagnostic_send.h"
#include "services/support/support_services.h"
#include "utils/detached_task.h"
#include "utils/next_event_loop_turn.h"
#include "widgets/overlay/overlay_host.h"
#include <QCoroTask>

namespace {

constexpr qint64 kProgressDurationMs = 120'000;
constexpr qint64 kFailureDurationMs = 8'000;
constexpr qint64 kReferenceDurationMs = 20'000;

// The action's press: nobody waits for the outcome, which shows in its snack bars.
QCoro::Task<> sendFromAction(QPointer<OverlayHost> messenger, SupportServices* services)
{
    // An empty operation makes sendDiagnosticsAndReport() choose its default build and upload.
    DiagnosticSendOperation buildAndSend;
    co_await sendDiagnosticsAndReport(std::move(messenger), services, std::move(buildAndSend));
}

}  // namespace

QCoro::Task<std::optional<DiagnosticSendResult>> sendDiagnosticsAndReport(QPointer<OverlayHost> messenger,
                                                                          SupportServices* services,
                                                                          DiagnosticSendOperation send)
{
    SingleFlight& flight = services->diagnosticsUpload();
    // Claimed before the first wait, so a second call made during that wait already finds the
    // flight taken and gets none.
    if (!flight.tryBegin())
        co_return std::nullopt;
    co_await NextEventLoopTurn{};
    if (messenger) {
        messenger->removeCurrentSnackBar();
        messenger->showSnackBar({QStringLiteral("Sending diagnostics…"), QStringLiteral("diagnostics_sending"),
                                 Palette::kDivider, kProgressDurationMs, std::nullopt});
    }
    if (!send)
        send = [services] { return buildAndSendDiagnostics(services->sendOptions()); };
    DiagnosticSendResult result;
    try {
        result = co_await send();
    } catch (...) {
        // The flight has to end on this path too; otherwise later calls would keep getting none.
        flight.end();
        throw;
    }
    flight.end();
    if (messenger) {
        messenger->removeCurrentSnackBar();
        if (result.ok())
            messenger->showSnackBar(diagnosticRefSnackBar(*result.ref, services->clipboard()));
        else
            messenger->showSnackBar({result.message, QStringLiteral("diagnostics_send_failed_snackbar"), Palette::kFailureSnackBar,
                                     kFailureDurationMs, std::nullopt});
    }
    co_return result;
}

// The copy action keeps its own copy of the code but only a pointer to the clipboard, which must
// therefore outlive the snack bar.
SnackBar diagnosticRefSnackBar(const QString& code, Clipboard& clipboard)
{
    OverlayAction copy{QStringLiteral("Copy"), QStringLiteral("diagnostics_ref_copy"), Palette::kAccent,
                       [code, clipboard = &clipboard] { (void)clipboard->setText(code); }};
    return {ProductCopy::diagnosticsSent(code), QStringLiteral("diagnostics_ref_snackbar"), Palette::kDivider,
            kReferenceDurationMs, std::move(copy)};
}

// Both conditions are tested when the action is made, not when it is pressed. The action holds the
// host weakly and the services by plain pointer.
std::optional<OverlayAction> sendDiagnosticsSnackBarAction(OverlayHost& messenger, SupportServices& services)
{
    if (!services.isHost() || !services.engineOnThisComputer())
        return std::nullopt;
    return OverlayAction{QStringLiteral("Send diagnostics"), QStringLiteral("send_diagnostics_snackbar_action"), Palette::kAccent,
                         [host = QPointer<OverlayHost>(&messenger), services = &services] {
                             startDetached(sendFromAction(host, services), QStringLiteral("diagnostics"),
                                           QStringLiteral("send diagnostics"));
                         }};
}
