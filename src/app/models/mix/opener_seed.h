#pragma once

#include <QString>

// The song chosen to open a rebuilt mix: its clip id is sent as the seed, its
// label is shown.
struct OpenerSeed {
    QString clipId;
    QString label;

    [[nodiscard]] QString toString() const { return QStringLiteral("OpenerSeed(") + clipId + QStringLiteral(")"); }
    bool operator==(const OpenerSeed&) const = default;
};
