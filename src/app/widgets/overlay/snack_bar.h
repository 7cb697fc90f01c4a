#pragma once

#include "constants/palette.h"
#include "widgets/overlay/overlay_action.h"

#include <QRgb>
#include <QString>

#include <optional>

// A short message at the bottom of the page. It waits behind the one on
// screen and always leaves after its duration, also when it has an action;
// pressing the action dismisses it.
struct SnackBar {
    static constexpr qint64 kDefaultDurationMs = 4000;
    static inline const QString kDefaultKey = QStringLiteral("snack_bar");

    QString message;
    QString key;  // objectName of the snack bar; kDefaultKey when empty
    QRgb background = Palette::kDivider;
    qint64 durationMs = kDefaultDurationMs;
    std::optional<OverlayAction> action;
};
