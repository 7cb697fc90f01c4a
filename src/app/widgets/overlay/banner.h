#pragma once

#include "constants/palette.h"
#include "widgets/overlay/overlay_action.h"
#include "widgets/theme/theme_icon.h"

#include <QList>
#include <QRgb>
#include <QString>

#include <optional>

// A message across the top of the page that stays until it is hidden. Its
// actions do not hide it; their callers decide.
struct Banner {
    QString message;
    QString key;  // objectName of the banner
    std::optional<ThemeIcon> icon;
    QRgb iconColor = Palette::kAccent;
    QList<OverlayAction> actions;
};
