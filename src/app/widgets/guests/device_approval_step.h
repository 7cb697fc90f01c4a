#pragma once

#include <QString>

// Where the device approval page stands.
enum class DeviceApprovalStep { checking, prompt, working, pairing, donePaired, doneUnpaired, denied, error };

// "_Step." followed by the value's name.
[[nodiscard]] QString deviceApprovalStepText(DeviceApprovalStep step);
