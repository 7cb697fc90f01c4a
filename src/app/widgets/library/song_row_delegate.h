#pragma once

#include <QStyledItemDelegate>

// Paints one song row of a `SongListModel`: the title with its version and,
// below it, the artist line, each on one line with an ellipsis. Every row
// has the same height, so the list never measures rows.
class SongRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
