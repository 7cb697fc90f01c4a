/*
 * Makes one TCP connect and turns its outcome into a one-line verdict text. The socket's signals
 * and a timer on the caller's clock all lead to finish(), which releases both and settles the
 * verdict that the coroutine awaits. An exception on the way becomes an "unknown" verdict instead
 * of a failure.
 */
#include "services/discovery/tcp_phase_probe.h"

#include "platform/clock.h"
#include "utils/settle_once.h"

#include <QPointer>
#include <QTcpSocket>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <typeinfo>
#include <QCoroTask>

namespace {

// A refused connect is a host that answered; the error text is the fallback
// for platforms whose code the socket layer did not map.
bool looksRefused(QAbstractSocket::SocketError error, const QString& message)
{
    return error == QAbstractSocket::ConnectionRefusedError || message.toLower().contains(QStringLiteral("refused"));
}

// One connect attempt racing the caller's bound; the first outcome wins.
class ProbeRun final {
public:
    ProbeRun(Clock& clock) : _clock(clock) {}
    ~ProbeRun() { release(); }

    void start(const QString& host, quint16 port, qint64 boundMs, QObject* owner)
    {
        _socket = new QTcpSocket(owner);
        // The socket is the context object of both connections, so the lambdas holding this cannot
        // run once it is destroyed.
        QObject::connect(_socket, &QTcpSocket::connected, _socket,
                         [this] { finish(TcpPhaseVerdicts::kEstablished); });
        QObject::connect(_socket, &QTcpSocket::errorOccurred, _socket, [this](QAbstractSocket::SocketError error) {
            finish(looksRefused(error, _socket->errorString()) ? TcpPhaseVerdicts::kRefused
                                                               : TcpPhaseVerdicts::kUnreachable);
        });
        // The clock takes microseconds: a bound of 1500 ms is scheduled as 1500000.
        _timer = _clock.schedule(boundMs * 1000, [this] {
            // The timer has just fired, so its id is cleared before release() could try to cancel
            // it.
            _timer = 0;
            finish(TcpPhaseVerdicts::kUnreachable);
        });
        _socket->connectToHost(host, port);
    }

    [[nodiscard]] SettleOnce<QString>::Awaiter verdict() { return _verdict.wait(); }

private:
    void finish(const QString& verdict)
    {
        if (_verdict.isSettled())
            return;
        // Socket and timer go first, so neither is left to fire once the waiter resumes.
        release();
        _verdict.settle(verdict);
    }

    void release()
    {
        if (_timer)
            _clock.cancel(std::exchange(_timer, 0));
        // The pointer is null when the owner has already deleted the socket. Disconnecting before
        // abort() keeps signals raised by the abort from re-entering finish().
        if (const QPointer<QTcpSocket> socket = std::exchange(_socket, nullptr)) {
            socket->disconnect();
            socket->abort();
            socket->deleteLater();  // we may be inside one of its signals
        }
    }

    Clock& _clock;
    QPointer<QTcpSocket> _socket;
    Clock::TimerId _timer = 0;
    SettleOnce<QString> _verdict;
};

QString demangledTypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates with malloc, hence the free deleter; when it fails, the raw type
    // name is used.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

}  // namespace

QCoro::Task<QString> probeTcpPhase(QString host, quint16 port, Clock& clock, qint64 boundMs, QObject* owner)
{
    std::optional<QString> verdict;
    try {
        ProbeRun run(clock);
        run.start(host, port, boundMs, owner);
        verdict = co_await run.verdict();
    } catch (const std::exception& error) {
        verdict = tcpPhaseUnknown(error);
    }
    co_return *verdict;
}

QString tcpPhaseUnknown(const std::exception& error)
{
    // typeid on the reference yields the thrown type, so a std::bad_alloc gives "tcp=unknown
    // (std::bad_alloc)".
    return QStringLiteral("tcp=unknown (%1)").arg(demangledTypeName(typeid(error)));
}
