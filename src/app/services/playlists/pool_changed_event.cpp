/*
 * Decodes the whole event before touching the store, so an unreadable one changes nothing there
 * and leaves only the decoder's message in the log.
 */
#include "services/playlists/pool_changed_event.h"

#include "models/library/pool_change.h"
#include "services/engine_link/engine_frame.h"
#include "state/library/playlist_store.h"
#include "utils/app_log.h"

#include <simdjson.h>

void deliverPoolChanged(PlaylistStore& store, const EngineFrame& event)
{
    const auto change = PoolChange::fromJson(event.object());
    if (!change) {
        AppLog::w(QStringLiteral("playlists"), QStringLiteral("pool_changed dropped: unreadable"),
                  QString::fromStdString(change.error().message()));
        return;
    }
    store.applyPoolChanged(*change);
}
