/*
 * Decodes regeneration progress pushes and hands them to whichever store the slot currently names.
 */
#include "services/mix/regenerate_feed.h"

#include "models/mix/regenerate_progress.h"
#include "services/engine_link/web_socket_service.h"
#include "state/regenerate_store.h"
#include "utils/format_error.h"
#include "utils/json_element_of.h"

#include <simdjson.h>

RegenerateFeed::RegenerateFeed(WebSocketService& link, RegenerateStore& appWide, QObject* parent)
    : QObject(parent)
    , _slot(&appWide)
{
    link.subscriptions().subscribe(QStringLiteral("compseg_regenerate_progress"), this, [this](const EngineFrame& frame) {
        // Looked up for each push, so a change through `pointAt` takes effect with the next one.
        RegenerateStore* const store = _slot.current();
        // With no store left the push is taken without decoding, so a malformed one raises no
        // error then.
        if (!store)
            return true;
        Expected<RegenerateProgress, DecodeError> progress = RegenerateProgress::fromJson(jsonElementOf(frame.object()));
        if (!progress)
            throw FormatError(QStringLiteral("compseg_regenerate_progress: ") + QString::fromStdString(progress.error().message()));
        store->handleProgressEvent(progress.value());
        return true;
    });
}
