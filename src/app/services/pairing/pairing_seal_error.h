#pragma once

#include <QString>

// Why a sealed pairing could not be opened or adopted.
struct PairingSealError {
    QString message;

    [[nodiscard]] QString toString() const { return QStringLiteral("PairingSealError(") + message + u')'; }
};
