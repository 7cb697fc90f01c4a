#include "state/queued_drops_store.h"

#include "utils/json_object_reader.h"

#include <QPointer>

#include <chrono>
#include <simdjson.h>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

constexpr std::chrono::milliseconds kQueuedDropsTimeout{10'000};

}  // namespace

QueuedDropsStore::QueuedDropsStore(EngineRequest request, QObject* parent)
    : ChangeNotifier(parent)
    , _request(std::move(request))
{
}

void QueuedDropsStore::recordEvent(QueuedDropEvent event)
{
    const QString dropId = event.dropId;
    _latestEvents.insert(dropId, std::move(event));
    notifyChanged();
}

void QueuedDropsStore::replaceFromWire(std::optional<simdjson::dom::element> drops,
                                       std::optional<simdjson::dom::element>, std::optional<simdjson::dom::element>)
{
    // No screen lists the drops' songs or waits on the identity warm-up, so
    // only the drops themselves are kept.
    simdjson::dom::array list;
    if (drops && drops->get_array().get(list) == simdjson::SUCCESS) {
        QList<QueuedDrop> decoded;
        for (simdjson::dom::element item : list) {
            if (!item.is_object())
                continue;
            const Expected<std::optional<QueuedDrop>, DecodeError> drop = QueuedDrop::fromJson(item);
            if (drop && drop.value())
                decoded.append(*drop.value());
        }
        _drops = std::move(decoded);
    }
    notifyChanged();
}

void QueuedDropsStore::replaceFromReply(simdjson::dom::object reply)
{
    const JsonObjectReader reader(reply);
    replaceFromWire(reader.field("queued_drops"), reader.field("clip_directory"), reader.field("identity_warming"));
}

QCoro::Task<> QueuedDropsStore::refresh()
{
    if (!_request)
        co_return;
    QPointer<QueuedDropsStore> self(this);
    QCoro::Task<EngineFrame> request = _request(OrderedJson{{"action", "get_queued_drops"}}, kQueuedDropsTimeout);
    const EngineFrame reply = co_await std::move(request);
    if (self)
        self->replaceFromReply(reply.object());
}
