#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// Lays out the playlist rail's items around their row widgets: an item is
// as tall as its row, plus the gap above every row but the first, and the
// row fills the item below that gap. Nothing is painted under the rows.
class PlaylistRailDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Belongs to `view`, whose items it lays out.
    PlaylistRailDelegate(QAbstractItemView* view, int gap);

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    [[nodiscard]] int gapAbove(const QModelIndex& index) const { return index.row() > 0 ? _gap : 0; }

    QAbstractItemView* _view;
    int _gap;
};
