#include "services/settings/engine_settings_requests.h"
#include "utils/json_object_reader.h"

#include "services/engine_link/engine_frame.h"
#include "services/engine_link/engine_requests.h"
#include "services/engine_link/success_reply.h"
#include "utils/json_writer.h"
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

std::optional<double> numberOf(const std::optional<EngineFrame>& reply, std::string_view key)
{
    return reply ? reply->reader().optionalNumber(key) : std::nullopt;
}

std::optional<bool> boolOf(const std::optional<EngineFrame>& reply, std::string_view key)
{
    return reply ? reply->reader().optionalBool(key) : std::nullopt;
}

std::optional<QString> textOf(const std::optional<EngineFrame>& reply, std::string_view key)
{
    return reply ? reply->text(key) : std::nullopt;
}

QCoro::Task<std::optional<EngineFrame>> ask(WebSocketService& link, OrderedJson frame, FailureSlot* failure)
{
    co_return co_await successReplyOrNone(link, std::move(frame), EngineRequests::kDefaultTimeout, failure);
}

}  // namespace

QCoro::Task<std::optional<double>> EngineSettingsRequests::getContentFilterStrength(FailureSlot* failure)
{
    OrderedJson frame{{"action", "get_content_filter_strength"}};
    const std::optional<EngineFrame> reply = co_await ask(_link, std::move(frame), failure);
    co_return numberOf(reply, "strength");
}

QCoro::Task<std::optional<double>> EngineSettingsRequests::setContentFilterStrength(double strength, FailureSlot* failure)
{
    OrderedJson frame{{"action", "set_content_filter_strength"}, {"strength", strength}};
    const std::optional<EngineFrame> reply = co_await ask(_link, std::move(frame), failure);
    co_return numberOf(reply, "strength");
}

QCoro::Task<std::optional<bool>> EngineSettingsRequests::getPreferEnglish(FailureSlot* failure)
{
    OrderedJson frame{{"action", "get_prefer_english"}};
    const std::optional<EngineFrame> reply = co_await ask(_link, std::move(frame), failure);
    co_return boolOf(reply, "enabled");
}

QCoro::Task<std::optional<bool>> EngineSettingsRequests::setPreferEnglish(bool enabled, FailureSlot* failure)
{
    OrderedJson frame{{"action", "set_prefer_english"}, {"enabled", enabled}};
    const std::optional<EngineFrame> reply = co_await ask(_link, std::move(frame), failure);
    co_return boolOf(reply, "enabled");
}

QCoro::Task<std::optional<QString>> EngineSettingsRequests::getMixQuality()
{
    OrderedJson frame{{"action", "get_mix_quality"}};
    const std::optional<EngineFrame> reply = co_await ask(_link, std::move(frame), nullptr);
    co_return textOf(reply, "mix_quality");
}

QCoro::Task<std::optional<QString>> EngineSettingsRequests::setMixQuality(QString tier, FailureSlot* failure)
{
    OrderedJson frame{{"action", "set_mix_quality"}, {"tier", JsonWriter::utf8(tier)}};
    const std::optional<EngineFrame> reply = co_await ask(_link, std::move(frame), failure);
    co_return textOf(reply, "mix_quality");
}

QCoro::Task<std::optional<double>> EngineSettingsRequests::getMasterGain()
{
    OrderedJson frame{{"action", "get_master_gain"}};
    const std::optional<EngineFrame> reply = co_await ask(_link, std::move(frame), nullptr);
    co_return numberOf(reply, "master_gain_db");
}

QCoro::Task<std::optional<double>> EngineSettingsRequests::setMasterGain(double gainDb, FailureSlot* failure)
{
    OrderedJson frame{{"action", "set_master_gain"}, {"master_gain_db", gainDb}};
    const std::optional<EngineFrame> reply = co_await ask(_link, std::move(frame), failure);
    co_return numberOf(reply, "master_gain_db");
}
