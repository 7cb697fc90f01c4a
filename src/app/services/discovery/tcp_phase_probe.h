#pragma once

#include <QCoroFwd>
#include <QObject>
#include <QString>

#include <exception>

class Clock;

// After a WebSocket hand-shake timed out: does anything listen at the
// address at all? The one-line verdict is logged and steers rediscovery.
namespace TcpPhaseVerdicts {
inline const QString kEstablished = QStringLiteral("tcp=established (upgrade never answered)");
inline const QString kRefused = QStringLiteral("tcp=refused (host up, port closed)");
inline const QString kUnreachable = QStringLiteral("tcp=unreachable (host down or filtered)");
}  // namespace TcpPhaseVerdicts

// One plain TCP connect, closed at once when it succeeds. The caller's bound
// `boundMs` runs on `clock`; when it passes first the verdict is unreachable.
// Always completes with a verdict line, never fails. With an `owner`, the
// connect is dropped when the owner goes (the bound then gives the verdict).
QCoro::Task<QString> probeTcpPhase(QString host, quint16 port, Clock& clock, qint64 boundMs, QObject* owner = nullptr);

// "tcp=unknown (<type>)" for an error that is neither a socket error nor a time-out.
[[nodiscard]] QString tcpPhaseUnknown(const std::exception& error);
