/*
 * Wires the engine link, the status poller and the mix view to the playlist store, all in the
 * constructor. Clip counts and pool changes go from their frames to the store; a status answer
 * takes a longer path, since the poller asks for the store's lane epoch first and reconcile
 * receives that stamp with the answer. The store is held weakly, so each handler checks it before
 * use.
 */
#include "services/playlists/playlist_feed.h"

#include "services/playlists/pool_changed_event.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/mix_status_poller.h"
#include "services/mix/mix_view_feed.h"
#include "state/library/playlist_store.h"
#include "state/mix_status_store.h"
#include "utils/detached_task.h"
#include "utils/json_object_reader.h"
#include <QCoroTask>
#include <simdjson.h>

PlaylistFeed::PlaylistFeed(WebSocketService& link, PlaylistStore& store, MixStatusPoller* poller,
                           MixStatusStore* mixStatus, MixViewFeed* mixView, QObject* parent)
    : QObject(parent)
    , _store(&store)
    , _mixStatus(mixStatus)
{
    link.subscriptions().subscribe(ReplyShape::clipCounts, this, [this](const EngineFrame& frame) {
        if (!_store)
            return;
        QMap<QString, qint64> counts;
        const JsonObjectReader reader(frame.memberFrame("counts")->object());
        // Members whose value is not a 64-bit integer are left out, so {"A": 12, "B": "x"} yields
        // only A with 12.
        for (const auto [key, value] : reader.object()) {
            if (value.is_int64())
                counts.insert(jsonQString(key), value.get_int64().value_unsafe());
        }
        _store->setClipCounts(std::move(counts));
    });
    link.subscriptions().subscribe(QStringLiteral("pool_changed"), this, [this](const EngineFrame& frame) {
        if (_store)
            deliverPoolChanged(*_store, frame);
        return true;
    });
    // The probe holds its own weak pointer and not this feed, so it does not depend on the feed's
    // lifetime; with no status store it answers false.
    store.setReadmitProbe([mixStatus = QPointer<MixStatusStore>(mixStatus)] { return mixStatus && mixStatus->mixRunning(); });
    if (poller) {
        poller->setIssueStamp([store = QPointer<PlaylistStore>(&store)]() -> std::optional<qint64> {
            if (!store)
                return std::nullopt;
            return store->laneEpoch();
        });
        QObject::connect(poller, &MixStatusPoller::statusApplied, this, &PlaylistFeed::reconcile);
    }
    if (mixView) {
        QObject::connect(mixView, &MixViewFeed::mixSwitched, this, [this] {
            if (_store)
                startDetached(_store->loadAll(), QStringLiteral("playlists"), QStringLiteral("the playlist reload"));
        });
    }
}

void PlaylistFeed::reconcile(std::optional<qint64> issuedAt)
{
    // Without both stores there is nothing to compare; otherwise both lanes go over in one call
    // under the same stamp.
    if (!_store || !_mixStatus)
        return;
    const PoolCollectionStatus main = _mixStatus->poolFor(PlaylistStore::kMain);
    const PoolCollectionStatus vocals = _mixStatus->poolFor(PlaylistStore::kVocals);
    _store->reconcileFromServer(issuedAt, main.playlistNames, main.rebuildId, main.rebuilding, vocals.playlistNames,
                                vocals.rebuildId, vocals.rebuilding);
}
