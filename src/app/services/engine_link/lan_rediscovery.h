#pragma once

#include "services/discovery/host_address.h"
#include "services/engine_link/pending_supersede.h"
#include "utils/settle_once.h"

#include <QCoroFwd>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class HostIdentity;
class LinkState;

// After a hand-shake time-out: what answers at the address at all, and
// whether the LAN knows the same engine (by its install id) at another
// address. A move there is provisional until the engine at the new address
// names itself by the install id that was asked for; when it drops first or
// another engine answers, the link goes back to the saved address. It also
// tells the engine identity which install id answers at the current URL.
class LanRediscovery final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kTcpProbeBoundMs = 2'000;
    static constexpr qint64 kRediscoveryLimitMs = 15'000;
    static inline const QString kTcpProbeAbandoned = QStringLiteral("tcp=unknown (probe abandoned)");

    // Asks the LAN for the one engine with this install id; answers its "host:port".
    using RediscoverHost = std::function<QCoro::Task<std::optional<QString>>(QString installId)>;

    LanRediscovery(LinkState& state, HostIdentity& hostIdentity, Clock& clock, QObject* parent = nullptr);

    void setRediscoverHost(RediscoverHost hook) { _rediscoverHost = std::move(hook); }

    // Probes the address that timed out, logs the verdict, and races the LAN.
    void diagnoseHandshakeTimeout(const QString& url);
    // A running probe answers "probe abandoned".
    void abandonTcpProbe();
    // The engine at `url` named itself: learned, and checked against a move.
    void noteInstallId(const QString& installId);
    void noteHandshakeCompleted();
    // Goes back to the saved address when the move to the LAN's address is
    // still unconfirmed; answers whether it did.
    bool rollBackUnconfirmedSupersede();
    // A new connect or a disconnect: no move is pending any more.
    void forgetSupersede() { _pendingSupersede.reset(); }

    [[nodiscard]] const std::optional<PendingSupersede>& pendingSupersede() const { return _pendingSupersede; }

signals:
    // The LAN names another address for this engine: dial it now.
    void moveRequested(const HostAddress& address, const QString& found);
    // The engine at the new address is another one: the socket must go.
    void strangerAnswered();
    // Rolled back: the address the link dials and shows again.
    void addressChanged(const QString& address);
    void addressShown(const QString& address);
    // The new address proved to be this engine; it may be saved.
    void addressConfirmed(const QString& address);

private:
    // The outcome of asking the LAN where the engine went.
    struct LanAnswer {
        enum class Kind { Answered, TimedOut, Failed };
        Kind kind = Kind::Answered;
        std::optional<QString> address;
        QString error;
    };
    using TcpVerdict = std::shared_ptr<SettleOnce<QString>>;

    TcpVerdict probeTcpPhaseOf(const QString& url);
    QCoro::Task<void> runTcpProbe(QString host, quint16 port, TcpVerdict verdict);
    QCoro::Task<void> reportTcpPhase(QString url, TcpVerdict verdict);
    QCoro::Task<void> raceRediscovery(QString url, TcpVerdict verdict);
    QCoro::Task<LanAnswer> askLan(QString installId);
    static QCoro::Task<void> awaitLanHook(RediscoverHost hook, QString installId, std::shared_ptr<SettleOnce<LanAnswer>> answer);
    void supersede(const QString& url, const QString& found, const HostAddress& address, const QString& installId);

    LinkState& _state;
    HostIdentity& _hostIdentity;
    Clock& _clock;
    RediscoverHost _rediscoverHost;
    TcpVerdict _tcpProbe;  // the running probe
    bool _rediscoveryInFlight = false;
    std::optional<PendingSupersede> _pendingSupersede;
};
