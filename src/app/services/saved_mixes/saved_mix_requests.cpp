#include "services/saved_mixes/saved_mix_requests.h"

#include "models/mix/queued_drop_list.h"
#include "services/engine_link/success_reply.h"
#include "services/engine_link/web_socket_service.h"
#include "state/queued_drops_store.h"
#include "utils/json_element_of.h"
#include "utils/json_writer.h"
#include <simdjson.h>
#include <QCoroTask>
#include <nlohmann/json.hpp>

void SavedMixRequests::setQueuedDropsStore(QueuedDropsStore* store)
{
    _queuedDrops = store;
}

QCoro::Task<EngineFrame> SavedMixRequests::requestListMixes()
{
    OrderedJson frame{{"action", "list_mixes"}};
    co_return co_await _link.sendRequest(std::move(frame));
}

QCoro::Task<EngineFrame> SavedMixRequests::requestDuplicateMix(QString name)
{
    OrderedJson frame{{"action", "duplicate_mix"}, {"name", JsonWriter::utf8(name)}};
    co_return co_await _link.sendRequest(std::move(frame), kLongTimeout);
}

QCoro::Task<EngineFrame> SavedMixRequests::requestDeleteMix(QString name)
{
    OrderedJson frame{{"action", "delete_mix"}, {"name", JsonWriter::utf8(name)}};
    co_return co_await _link.sendRequest(std::move(frame));
}

QCoro::Task<EngineFrame> SavedMixRequests::requestRenameMix(QString name, QString newName)
{
    OrderedJson frame{{"action", "rename_mix"}, {"name", JsonWriter::utf8(name)}, {"new_name", JsonWriter::utf8(newName)}};
    co_return co_await _link.sendRequest(std::move(frame));
}

QCoro::Task<EngineFrame> SavedMixRequests::requestLoadMix(QString name)
{
    OrderedJson frame{{"action", "load_mix"}, {"name", JsonWriter::utf8(name)}};
    co_return co_await _link.sendRequest(std::move(frame), kLongTimeout);
}

QCoro::Task<EngineFrame> SavedMixRequests::requestExportSetlist()
{
    OrderedJson frame{{"action", "export_setlist"}};
    frame["formats"] = OrderedJson::array({"md"});
    frame["write_to_disk"] = true;
    co_return co_await _link.sendRequest(std::move(frame));
}

QCoro::Task<std::optional<TargetBpmReading>> SavedMixRequests::getTargetBpm(FailureSlot* failure)
{
    OrderedJson frame{{"action", "get_target_bpm"}};
    const std::optional<EngineFrame> reply =
        co_await successReplyOrNone(_link, std::move(frame), EngineRequests::kDefaultTimeout, failure);
    if (!reply)
        co_return std::nullopt;
    co_return TargetBpmReading::fromResponse(jsonElementOf(reply->object()));
}

QCoro::Task<std::optional<TargetBpmReading>> SavedMixRequests::setTargetBpm(std::optional<double> bpm, FailureSlot* failure)
{
    OrderedJson frame{{"action", "set_target_bpm"}};
    frame["target_bpm"] = bpm ? OrderedJson(*bpm) : OrderedJson(nullptr);
    const std::optional<EngineFrame> reply =
        co_await successReplyOrNone(_link, std::move(frame), EngineRequests::kDefaultTimeout, failure);
    if (!reply)
        co_return std::nullopt;
    co_return TargetBpmReading::fromResponse(jsonElementOf(reply->object()));
}

QCoro::Task<EngineFrame> SavedMixRequests::requestGetQueuedDrops()
{
    OrderedJson frame{{"action", "get_queued_drops"}};
    EngineFrame reply = co_await _link.sendRequest(std::move(frame));
    if (_queuedDrops && reply.text("status") == QStringLiteral("success")) {
        if (const std::optional<simdjson::dom::element> drops = reply.member("queued_drops"))
            _queuedDrops->replaceDrops(queuedDropsFromJson(drops));
    }
    co_return reply;
}
