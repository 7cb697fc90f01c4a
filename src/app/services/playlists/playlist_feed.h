#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class EngineEventRouter;
class MixStatusPoller;
class MixStatusStore;
class PlaylistStore;
class WebSocketService;

// Feeds `PlaylistStore` from the link: the song counts of every frame that
// carries them, the lanes of each mix status answer (matched against the
// lane epoch read when the poll went out), a reload on a switch to another
// mix, and whether a mix runs for the readmit rule. Optional parts may be null.
class PlaylistFeed final : public QObject {
    Q_OBJECT

public:
    PlaylistFeed(WebSocketService& link, PlaylistStore& store, MixStatusPoller* poller, MixStatusStore* mixStatus,
                 EngineEventRouter* router, QObject* parent = nullptr);

private:
    void reconcile(std::optional<qint64> issuedAt);

    QPointer<PlaylistStore> _store;
    QPointer<MixStatusStore> _mixStatus;
};
