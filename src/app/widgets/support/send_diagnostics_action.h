#pragma once

#include "services/diagnostics/diagnostic_send_result.h"
#include "widgets/overlay/overlay_action.h"
#include "widgets/overlay/snack_bar.h"

#include <QCoroFwd>
#include <QPointer>

#include <functional>
#include <optional>

class Clipboard;
class OverlayHost;
class SupportServices;

using DiagnosticSendOperation = std::function<QCoro::Task<DiagnosticSendResult>()>;

// Sends diagnostics once at a time for the whole process, with a progress
// snack bar that replaces the one on screen and then the outcome's. Answers
// none at once, showing nothing, while another such send runs. `send`
// defaults to building an archive and having the engine upload it. The
// services outlive the send.
QCoro::Task<std::optional<DiagnosticSendResult>> sendDiagnosticsAndReport(QPointer<OverlayHost> messenger,
                                                                          SupportServices* services,
                                                                          DiagnosticSendOperation send = {});

// The snack bar of a reference code, with "Copy".
[[nodiscard]] SnackBar diagnosticRefSnackBar(const QString& code, Clipboard& clipboard);

// The "Send diagnostics" action that failure notices carry for a host whose
// engine runs on this computer (it receives the archive by path); none for
// anyone else.
[[nodiscard]] std::optional<OverlayAction> sendDiagnosticsSnackBarAction(OverlayHost& messenger, SupportServices& services);
