#pragma once

#include "widgets/tiles/painted_part_click.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

// Paints one row of a `PlaylistRailModel` in a framed box: the playlist's
// name and song count (which opens it), its lens, "Mix", rename and delete
// (for playlists the host may edit) and the mix-source menu. Every item has
// the same height: the row and the gap below it. The same geometry answers
// hit tests and tooltips; a click on a part is reported with the part.
class PlaylistRailDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Kind { row, open, lens, mix, rename, remove, sourceMenu };
    Q_ENUM(Kind)

    // One painted part of a row, under the key its widget had.
    struct Part {
        Kind kind = Kind::row;
        QString key;
        QRect rect;
        QString text;     // what the part reads
        QString tooltip{};  // empty: none
        bool enabled = true;
    };

    // Between two rows.
    static constexpr int kRowGap = 6;

    explicit PlaylistRailDelegate(QObject* parent = nullptr);

    // The parts of the row at `index` laid into the item rect `rect`, the
    // framed row itself first.
    [[nodiscard]] QList<Part> parts(const QRect& rect, const QModelIndex& index, const QFont& font) const;
    [[nodiscard]] static int rowHeight(const QFont& font);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override;

signals:
    // A click on an enabled part of the row of the playlist `name`; `rect` is the part's, in the view's viewport.
    void partClicked(PlaylistRailDelegate::Kind kind, const QString& name, const QRect& rect);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;

private:
    PaintedPartClick _click;
};
