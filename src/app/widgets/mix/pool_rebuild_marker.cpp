/*
 * Fixes the icon and colour of a ThemeIconView and gives it an accessible name.
 */
#include "widgets/mix/pool_rebuild_marker.h"

#include "constants/palette.h"

PoolRebuildMarker::PoolRebuildMarker(int sizePx, const QString& key, QWidget* parent)
    : ThemeIconView(ThemeIcon::hourglass, Palette::kWarning, sizePx, parent)
{
    setObjectName(key);
    setAccessibleName(QStringLiteral("Updating the mix source"));
}
