#pragma once

#include "platform/secure_random.h"

#include <QString>

// 16 secure random bytes as 32 lower-case hexadecimal digits.
[[nodiscard]] QString newAccountDiagnosticNonce(const SecureRandom::Source& random = SecureRandom::bytes);

// Made once per process, on first use; account log details carry it under
// "process" so that the lines of one run can be grouped.
[[nodiscard]] const QString& accountSessionProcessNonce();
