/*
 * Converts an approval to and from its short-key JSON and prints it with the secret masked.
 * Reading demands a non-empty code and install id, while toJson writes whatever the fields hold
 * without checking them.
 */
#include "models/guests/device_approval.h"

#include "utils/json_object_reader.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

OrderedJson DeviceApproval::toJson() const
{
    OrderedJson json{{"u", JsonWriter::utf8(userCode)}, {"h", JsonWriter::utf8(hostInstallId)}};
    if (secret)
        json["s"] = JsonWriter::utf8(*secret);
    return json;
}

std::optional<DeviceApproval> DeviceApproval::fromJson(simdjson::dom::element value)
{
    simdjson::dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        return std::nullopt;
    const JsonObjectReader reader(object);
    const std::optional<QString> userCode = reader.optionalString("u");
    const std::optional<QString> hostInstallId = reader.optionalString("h");
    if (!userCode || userCode->isEmpty() || !hostInstallId || hostInstallId->isEmpty())
        return std::nullopt;
    // An "s" that is an empty text is kept as an empty secret, so a present secret may still have
    // no characters.
    return DeviceApproval{*userCode, *hostInstallId, reader.optionalString("s")};
}

QString DeviceApproval::toString() const
{
    return QStringLiteral("DeviceApproval(userCode: %1, hostInstallId: %2, secret: %3)")
        .arg(userCode, hostInstallId, secret ? QStringLiteral("<redacted>") : QStringLiteral("none"));
}
