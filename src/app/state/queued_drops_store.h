#pragma once

#include "models/mix/queued_drop.h"
#include "models/mix/queued_drop_event.h"
#include "state/change_notifier.h"
#include "services/engine_link/engine_request.h"

#include <QCoroFwd>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The song drops the host queued and the latest outcome of each.
class QueuedDropsStore final : public ChangeNotifier {
    Q_OBJECT

public:
    explicit QueuedDropsStore(EngineRequest request = {}, QObject* parent = nullptr);

    [[nodiscard]] const QList<QueuedDrop>& drops() const { return _drops; }
    // By drop id.
    [[nodiscard]] const QHash<QString, QueuedDropEvent>& latestEvents() const { return _latestEvents; }

    // Holds the event as the latest of its drop; notifies.
    void recordEvent(QueuedDropEvent event);
    // The `queued_drops`, `clip_directory` and `identity_warming` values of a
    // queued-drops answer; drops that do not decode are left out. Never fails; notifies.
    void replaceFromWire(std::optional<simdjson::dom::element> drops, std::optional<simdjson::dom::element> clipDirectory,
                         std::optional<simdjson::dom::element> identityWarming);
    // The same three values read from a get_queued_drops reply (or a boot band of one).
    void replaceFromReply(simdjson::dom::object reply);
    // Asks the engine for get_queued_drops and applies the answer; a failed request reaches the caller.
    QCoro::Task<void> refresh();

private:
    EngineRequest _request;
    QList<QueuedDrop> _drops;
    QHash<QString, QueuedDropEvent> _latestEvents;
};
