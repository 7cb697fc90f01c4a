#pragma once

#include "models/guests/device_approval.h"
#include "utils/decode_error.h"
#include "utils/expected.h"

#include <QString>

// A pending device approval as this device keeps it between starts:
// {"approval": the approval's JSON form, "at": when it was stored, UTC}.
struct StoredDeviceApproval {
    DeviceApproval approval;
    qint64 storedAtUs = 0;

    // Fails for text that is no JSON object, an "approval" that is no
    // approval, or an "at" that is no time stamp, naming the member.
    static Expected<StoredDeviceApproval, DecodeError> fromText(const QString& text);
    // The record as text, "at" in UTC.
    [[nodiscard]] QString toText() const;

    bool operator==(const StoredDeviceApproval&) const = default;
};
