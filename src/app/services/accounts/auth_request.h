#pragma once

#include "utils/json_writer.h"

#include <QString>

#include <nlohmann/json.hpp>
#include <optional>

// One call to the cloud accounts service, as the transport sends it.
struct AuthRequest {
    QString url;
    OrderedJson body = OrderedJson::object();  // sent as JSON by a POST only
    std::optional<QString> bearerToken;
    QString method = QStringLiteral("POST");  // "GET" or "POST"
};
