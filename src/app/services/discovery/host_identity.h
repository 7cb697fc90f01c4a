#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Clock;
class PreferenceStore;

// Which engine install id last answered at each address, and when. An
// address says where to dial, not who answers there: the log stamps the id
// of the engine it talks to, and rediscovery looks the engine up by it.
// Holds at most 8 addresses and trusts an id for 14 days, and not at all
// once a connection attempt to its address failed. Never throws.
class HostIdentity final {
public:
    static inline const QString kPreferenceKey = QStringLiteral("quorbel_host_install_ids");
    // The engine's placeholder when it cannot name itself; never learned.
    static inline const QString kUnavailableId = QStringLiteral("host-id-unavailable");
    // The host id of a log whose own install class is neither real nor synthetic.
    static inline const QString kIndeterminateId = QStringLiteral("host-id-indeterminate");
    static constexpr int kMaxHosts = 8;
    static constexpr qint64 kTrustUs = 14LL * 24 * 3600 * 1'000'000;

    explicit HostIdentity(Clock& clock);
    HostIdentity(const HostIdentity&) = delete;
    HostIdentity& operator=(const HostIdentity&) = delete;

    // Adopts the remembered ids once at start-up; later learning is written
    // back to `store`, which this object keeps for as long as it lives.
    void load(std::shared_ptr<PreferenceStore> store);

    void learn(const QString& address, const std::optional<QString>& id);
    void pointAt(const QString& address);
    void noteAttemptFailed(const QString& address);
    void clearTarget();

    // The learned id while it is at most 14 days old, even after a failed attempt.
    [[nodiscard]] std::optional<QString> lastLearnedIdFor(const QString& address) const;
    // The id of the engine this application talks to, for the log.
    [[nodiscard]] QString hostIdFor(const QString& installClass, const QString& installId) const;
    // The id for the log while no engine is targeted: "host-id-indeterminate"
    // for an install class that is neither real nor synthetic, else its sentinel id.
    [[nodiscard]] static QString untargetedHostIdFor(const QString& installClass);

    [[nodiscard]] bool targetIsThisDevice() const { return _targetIsThisDevice; }
    void setTargetIsThisDevice(bool value) { _targetIsThisDevice = value; }

    // Learned address keys, least recently learned first.
    [[nodiscard]] QStringList learnedAddresses() const;

private:
    struct LearnedHost {
        QString id;
        qint64 atUs = 0;  // UTC, microseconds since the epoch
    };
    using Entry = std::pair<QString, LearnedHost>;

    void adoptEncoded(const QByteArray& text);
    void store(const QString& key, LearnedHost host);
    void evictToBound();
    void persist();
    [[nodiscard]] const LearnedHost* find(const QString& key) const;
    [[nodiscard]] std::optional<QString> trustedIdFor(const QString& key) const;
    [[nodiscard]] std::optional<QString> usableLearnedFor(const QString& key) const;

    Clock& _clock;
    std::shared_ptr<PreferenceStore> _store;
    std::vector<Entry> _learned;
    QSet<QString> _failedSinceLearned;
    QSet<QString> _reportedBadIds;
    std::optional<QString> _target;
    bool _targetIsThisDevice = false;
};
