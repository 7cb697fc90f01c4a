#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class MixStatusPoller;
class MixStatusStore;
class MixViewFeed;
class PlaylistStore;
class WebSocketService;

// Feeds `PlaylistStore` from the link: the song counts of every frame that
// carries them, the pool changes the engine pushes, the lanes of each mix
// status answer (matched against the lane epoch read when the poll went out),
// a reload on a switch to another mix, and whether a mix runs for the
// readmit rule. Optional parts may be null.
class PlaylistFeed final : public QObject {
    Q_OBJECT

public:
    PlaylistFeed(WebSocketService& link, PlaylistStore& store, MixStatusPoller* poller, MixStatusStore* mixStatus,
                 MixViewFeed* mixView, QObject* parent = nullptr);

private:
    void reconcile(std::optional<qint64> issuedAt);

    QPointer<PlaylistStore> _store;
    QPointer<MixStatusStore> _mixStatus;
};
