#pragma once

#include <QString>

// Why a text is not a join link, in the order the checks run.
enum class JoinPayloadError {
    notAUri,
    wrongScheme,
    wrongHost,
    wrongPath,
    noParameters,
    missingSecret,
    missingHostInstallId,
};

// The sentence the user is shown for `error`.
[[nodiscard]] QString joinPayloadErrorSentence(JoinPayloadError error);
