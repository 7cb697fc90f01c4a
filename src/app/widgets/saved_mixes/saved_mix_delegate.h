#pragma once

#include "widgets/tiles/painted_part_click.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

// Paints one row of a `SavedMixListModel`: the name (tagged "Current" for
// the open mix), the subtitle, and the Rename and Duplicate buttons, with
// Delete and Open for every mix but the open one. Every row has the same
// height. The same geometry answers hit tests and tooltips; a click on a
// button is reported as its action and the mix's name.
class SavedMixDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Kind { row, title, currentChip, subtitle, rename, duplicate, remove, open };
    Q_ENUM(Kind)

    // One painted part of a row, under the key its widget had.
    struct Part {
        Kind kind = Kind::row;
        QString key;   // "saved-", "open-chip-", "subtitle-", "rename-", "duplicate-", "delete-" or "load-" and the name
        QRect rect;
        QString text;  // what the part reads or its tooltip
    };

    static constexpr int kIconButton = 32;
    static constexpr int kIcon = 18;
    static constexpr int kRowPadding = 6;
    static constexpr int kSpacing = 4;

    explicit SavedMixDelegate(QObject* parent = nullptr);

    // The parts of the row at `index` laid into `rect`, the row itself first.
    [[nodiscard]] QList<Part> parts(const QRect& rect, const QModelIndex& index, const QFont& font) const;
    [[nodiscard]] static int rowHeight(const QFont& font);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override;

signals:
    // A click on a button of the row of the mix `name`.
    void actionClicked(SavedMixDelegate::Kind kind, const QString& name);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;

private:
    PaintedPartClick _click;
};
