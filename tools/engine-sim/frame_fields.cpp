/*
 * Reads text lists out of JSON objects without throwing on absent or mistyped members, and builds
 * success replies with the status first.
 */
#include "frame_fields.h"

#include <nlohmann/json.hpp>

QStringList FrameFields::textsOf(const nlohmann::ordered_json& object, const char* key)
{
    QStringList texts;
    const auto list = object.find(key);
    if (list == object.end() || !list->is_array())
        return texts;
    for (const nlohmann::ordered_json& item : *list) {
        if (item.is_string())
            texts.append(QString::fromStdString(item.get<std::string>()));
    }
    return texts;
}

nlohmann::ordered_json FrameFields::success(nlohmann::ordered_json members)
{
    nlohmann::ordered_json reply = {{"status", "success"}};
    // A member named "status" would overwrite the one set above.
    reply.update(members);
    return reply;
}

nlohmann::ordered_json FrameFields::success()
{
    return success(nlohmann::ordered_json::object());
}
