#pragma once

#include "widgets/theme/theme_icon_view.h"

// The amber hourglass beside a mix source that is being switched; its owner
// places it while the switch runs.
class PoolRebuildMarker final : public ThemeIconView {
    Q_OBJECT

public:
    PoolRebuildMarker(int sizePx, const QString& key, QWidget* parent = nullptr);
};
