#pragma once

#include <QRect>
#include <QString>

#include <optional>

class ClipRowTile;
class QAbstractItemView;

// Where the control `key` of `clipId`'s row is drawn, in global coordinates,
// so a menu opened from it can drop from the control itself. None while that
// row or control is not in view.
[[nodiscard]] std::optional<QRect> rowControlAnchor(const QAbstractItemView& list, const ClipRowTile& tile, const QString& clipId,
                                                    const QString& key);
