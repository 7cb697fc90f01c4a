#pragma once

#include "services/engine_link/engine_frame.h"

#include <QCoroFwd>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>

class MixStatusPoller;
class PlaylistStore;
class QueuedDropsStore;
class ReadinessStore;
class WebSocketService;

// Fills the host's stores from one get_boot_state reply, which bundles the
// answers of several requests; the caller then asks individually only for
// the slots it did not fill. A store that is absent leaves its slot alone.
class BootStateHydrator final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kTimeout{12'000};

    BootStateHydrator(WebSocketService& link, ReadinessStore* readiness, MixStatusPoller* mixStatus,
                      PlaylistStore* playlists = nullptr, QueuedDropsStore* queuedDrops = nullptr,
                      QObject* parent = nullptr);

    QCoro::Task<EngineFrame> requestBootState();
    // The slots filled, a subset of "readiness", "mix_status", "queued_drops"
    // and "playlists"; empty when the engine could not give a boot state or
    // the socket changed meanwhile. Never fails with an engine error.
    QCoro::Task<QSet<QString>> hydrateFromBootState();

private:
    QSet<QString> applyBootState(const EngineFrame& reply);

    WebSocketService& _link;
    QPointer<ReadinessStore> _readiness;
    QPointer<MixStatusPoller> _mixStatus;
    QPointer<PlaylistStore> _playlists;
    QPointer<QueuedDropsStore> _queuedDrops;
};
