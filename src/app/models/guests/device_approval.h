#pragma once

#include "utils/json_dom_fwd.h"
#include "utils/json_writer.h"

#include <QString>

#include <optional>

// A request, waiting on this device, to approve another computer's sign-in:
// the code that computer shows, the install id of the engine host it
// concerns and, when given, that host's join secret. The secret never
// appears in the text form.
struct DeviceApproval {
    QString userCode;
    QString hostInstallId;
    std::optional<QString> secret;

    bool operator==(const DeviceApproval&) const = default;

    // {"u": code, "h": host install id, "s": secret only when there is one}.
    [[nodiscard]] OrderedJson toJson() const;
    // An object whose "u" and "h" are non-empty texts; "s" is kept only when
    // it is a text. Anything else is no approval.
    [[nodiscard]] static std::optional<DeviceApproval> fromJson(simdjson::dom::element value);
    [[nodiscard]] QString toString() const;
};
