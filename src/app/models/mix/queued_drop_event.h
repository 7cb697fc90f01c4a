#pragma once

#include "models/mix/drop_event_kind.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What became of a queued drop, with the local time the news arrived.
struct QueuedDropEvent {
    QString dropId;
    DropEventKind kind = DropEventKind::fulfilled;
    std::optional<QString> reason;
    QDateTime receivedAt;

    // A key of the wrong type fails; a missing id or kind, or an unknown kind,
    // gives no value.
    static Expected<std::optional<QueuedDropEvent>, DecodeError> fromJson(simdjson::dom::element json,
                                                                          QDateTime receivedAt);
    bool operator==(const QueuedDropEvent&) const = default;
};
