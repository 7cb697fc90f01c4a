/*
 * Reads and writes engine settings along one path: a frame naming the action goes out through
 * `settingReply`, and `settingOf` then takes one typed field from the reply. Setters take the same
 * path as getters, so the value handed back is the one in the reply and not the argument echoed.
 * The numeric settings share `numberSetting`; the bool and text ones do both steps themselves.
 */
#include "services/settings/engine_settings_requests.h"

#include "services/engine_link/engine_requests.h"
#include "services/engine_link/engine_result_of.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/web_socket_service.h"
#include "utils/json_object_reader.h"
#include "utils/json_writer.h"
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

constexpr std::string_view kEnabledKey = "enabled";
constexpr std::string_view kMixQualityKey = "mix_quality";

// The "success" reply of `frame`, or why there is none.
QCoro::Task<EngineResult<EngineFrame>> settingReply(WebSocketService& link, OrderedJson frame)
{
    // Getters and setters alike pass through here, so they share one timeout and one test of
    // success.
    co_return co_await successOf(link.sendRequest(std::move(frame), EngineRequests::kDefaultTimeout));
}

// The setting `key` of a reply, read by `read` (a required read of `JsonObjectReader`).
template <typename T, typename Read>
EngineResult<T> settingOf(const EngineResult<EngineFrame>& reply, std::string_view key, Read read)
{
    // A failed request keeps its own error; only a reply that arrived can become a malformed one
    // below.
    if (!reply.ok())
        return reply.error();
    JsonObjectReader reader = reply->reader();
    // The read notes a failure in the reader instead of returning it, so `value` means nothing
    // until `failed()` has been checked. With key "strength", a reply holding 0.4 there gives 0.4,
    // and one without that field gives a malformed-reply error.
    T value = (reader.*read)(key);
    if (reader.failed())
        return malformedReply(reader.error());
    return value;
}

// `key` is a view that is used again after the wait, so its text must outlive the request; the
// callers pass string literals. The frame is taken by value so that the coroutine owns it.
QCoro::Task<EngineResult<double>> numberSetting(WebSocketService& link, OrderedJson frame, std::string_view key)
{
    const EngineResult<EngineFrame> reply = co_await settingReply(link, std::move(frame));
    co_return settingOf<double>(reply, key, &JsonObjectReader::requiredNumber);
}

}  // namespace

QCoro::Task<EngineResult<double>> EngineSettingsRequests::getContentFilterStrength()
{
    // Not a coroutine itself: it passes on the task of `numberSetting`, which holds a reference to
    // the link and not to this object.
    return numberSetting(_link, OrderedJson{{"action", "get_content_filter_strength"}}, "strength");
}

QCoro::Task<EngineResult<double>> EngineSettingsRequests::setContentFilterStrength(double strength)
{
    // The strength is sent as given, with no range check here; the caller sees what the engine
    // made of it in the returned number.
    return numberSetting(_link, OrderedJson{{"action", "set_content_filter_strength"}, {"strength", strength}}, "strength");
}

QCoro::Task<EngineResult<bool>> EngineSettingsRequests::getPreferEnglish()
{
    OrderedJson frame{{"action", "get_prefer_english"}};
    const EngineResult<EngineFrame> reply = co_await settingReply(_link, std::move(frame));
    co_return settingOf<bool>(reply, kEnabledKey, &JsonObjectReader::requiredBool);
}

QCoro::Task<EngineResult<bool>> EngineSettingsRequests::setPreferEnglish(bool enabled)
{
    OrderedJson frame{{"action", "set_prefer_english"}, {"enabled", enabled}};
    const EngineResult<EngineFrame> reply = co_await settingReply(_link, std::move(frame));
    co_return settingOf<bool>(reply, kEnabledKey, &JsonObjectReader::requiredBool);
}

QCoro::Task<EngineResult<QString>> EngineSettingsRequests::getMixQuality()
{
    OrderedJson frame{{"action", "get_mix_quality"}};
    const EngineResult<EngineFrame> reply = co_await settingReply(_link, std::move(frame));
    co_return settingOf<QString>(reply, kMixQualityKey, &JsonObjectReader::requiredString);
}

QCoro::Task<EngineResult<QString>> EngineSettingsRequests::setMixQuality(QString tier)
{
    // The request names the value "tier", while the reply is read under "mix_quality", the same
    // key the getter reads.
    OrderedJson frame{{"action", "set_mix_quality"}, {"tier", JsonWriter::utf8(tier)}};
    const EngineResult<EngineFrame> reply = co_await settingReply(_link, std::move(frame));
    co_return settingOf<QString>(reply, kMixQualityKey, &JsonObjectReader::requiredString);
}

QCoro::Task<EngineResult<double>> EngineSettingsRequests::getMasterGain()
{
    return numberSetting(_link, OrderedJson{{"action", "get_master_gain"}}, "master_gain_db");
}

QCoro::Task<EngineResult<double>> EngineSettingsRequests::setMasterGain(double gainDb)
{
    return numberSetting(_link, OrderedJson{{"action", "set_master_gain"}, {"master_gain_db", gainDb}}, "master_gain_db");
}
