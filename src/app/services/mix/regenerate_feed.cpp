#include "services/mix/regenerate_feed.h"

#include "models/mix/regenerate_progress.h"
#include "services/engine_link/web_socket_service.h"
#include "state/regenerate_store.h"
#include "utils/format_error.h"
#include "utils/json_element_of.h"

#include <simdjson.h>

RegenerateFeed::RegenerateFeed(WebSocketService& link, RegenerateStore& store, QObject* parent)
    : QObject(parent)
    , _store(&store)
{
    link.subscriptions().subscribe(QStringLiteral("compseg_regenerate_progress"), this, [this](const EngineFrame& frame) {
        if (!_store)
            return true;
        Expected<RegenerateProgress, DecodeError> progress = RegenerateProgress::fromJson(jsonElementOf(frame.object()));
        if (!progress)
            throw FormatError(QStringLiteral("compseg_regenerate_progress: ") + QString::fromStdString(progress.error().message()));
        _store->handleProgressEvent(progress.value());
        return true;
    });
}
