#pragma once

#include "constants/palette.h"

#include <QRgb>
#include <QString>

#include <functional>

// A labelled button of a snack bar or banner.
struct OverlayAction {
    QString label;
    QString key;  // the button's objectName; empty for none
    QRgb color = Palette::kAccent;
    std::function<void()> onPressed;
};
