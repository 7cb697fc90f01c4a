#pragma once

#include "models/clip/clip_item.h"
#include "utils/json_dom_fwd.h"

#include <QList>
#include <QStringList>

#include <optional>

// One lane of the song request page: the songs that can still be requested,
// those already requested, and whether the engine has loaded the lane's pool.
struct RequestLane {
    QList<ClipItem> available;
    QList<ClipItem> requested;
    bool poolLoaded = true;

    // A section of a get_request_page_state reply ({"clip_ids", "played_ids",
    // "clip_directory", "requests", "pool_loaded"}; none reads as empty).
    // Read leniently: a member of the wrong kind reads as absent, a request
    // with no text "clip_id" is passed over, and a song whose directory entry
    // does not read is shown by its id. "played_ids" counts on the main lane only.
    static RequestLane fromSection(std::optional<simdjson::dom::object> section, bool mainLane);
    // The lane as an engine without the page state gives it: the lane's songs,
    // each where `requestedIds` puts it, with no statuses.
    static RequestLane fromCollection(const QStringList& clipIds, const QStringList& requestedIds,
                                      const QStringList& playedIds, std::optional<simdjson::dom::object> directory,
                                      bool poolLoaded);
};

// The two lanes of the request page.
struct RequestPageState {
    RequestLane main;
    RequestLane vocals;

    // A "success" get_request_page_state reply's "main" and "vocals" sections.
    static RequestPageState fromReply(simdjson::dom::object reply);
};
