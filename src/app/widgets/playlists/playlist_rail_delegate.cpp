/*
 * Paints a playlist row together with its controls and makes the painted controls clickable,
 * without a widget per row. `parts` is the single source of geometry: painting, clicks, tooltips
 * and the rail's own measuring all ask it, so what is seen and what is hit cannot drift apart. It
 * computes everything from the model's roles, the rectangle and the font, and stores nothing. A
 * completed click leaves as `partClicked` with the part's kind, the playlist name and the
 * rectangle.
 */
#include "widgets/playlists/playlist_rail_delegate.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "widgets/playlists/playlist_rail_model.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <optional>

namespace {

constexpr int kFramePadLeft = 8;
constexpr int kFramePadRight = 4;
constexpr int kFramePadVertical = 2;
constexpr int kLabelPadding = 4;
constexpr int kLabelLineExtra = 12;
constexpr int kMinButtonHeight = 30;
constexpr int kToolWidth = 28;
constexpr int kMixPadding = 10;
constexpr int kMixIconPx = 16;
constexpr int kMixIconGap = 4;
constexpr int kPartGap = 4;
constexpr int kActionGap = 2;
constexpr qreal kFrameRadius = 8;
constexpr int kIconPx = 16;

// The theme's icon of a tool part, or none when the theme has no such icon and its glyph is drawn.
struct ToolFace {
    QIcon icon;
    QString glyph;
};

// The faces are built on the first call and then kept, so painting does not look up theme icons
// each time. Any kind other than rename and remove gets the menu face, so only tool parts should
// ask.
ToolFace faceOf(PlaylistRailDelegate::Kind kind)
{
    static const ToolFace rename{QIcon::fromTheme(QStringLiteral("edit-rename")), QStringLiteral("✎")};
    static const ToolFace remove{QIcon::fromTheme(QStringLiteral("edit-delete")), QStringLiteral("✕")};
    static const ToolFace menu{themeIcon(ThemeIcon::moreVertical, QColor::fromRgba(Palette::kSecondaryText)), QStringLiteral("⋮")};
    switch (kind) {
    case PlaylistRailDelegate::Kind::rename: return rename;
    case PlaylistRailDelegate::Kind::remove: return remove;
    default: return menu;
    }
}

}  // namespace

PlaylistRailDelegate::PlaylistRailDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

// A font 16 px high gives max(30, 16 + 12) + 4 = 34, held by the minimum; one 24 px high gives
// max(30, 36) + 4 = 40.
int PlaylistRailDelegate::rowHeight(const QFont& font)
{
    return std::max(kMinButtonHeight, QFontMetrics(font).height() + kLabelLineExtra) + 2 * kFramePadVertical;
}

QSize PlaylistRailDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // As wide as the list; every item is its row and the gap below it.
    return {0, rowHeight(option.font) + kRowGap};
}

namespace {

// Walks the rows until it finds an editable one, and answers false for a null model.
bool anyRowEditable(const QAbstractItemModel* model)
{
    for (int row = 0; model && row < model->rowCount(); ++row) {
        if (model->index(row, 0).data(PlaylistRailModel::EditableRole).toBool())
            return true;
    }
    return false;
}

}  // namespace

// Returns the frame first, then the open part, then the controls from left to right. The frame has
// to lead because painting follows this order, with the contents on top of it.
QList<PlaylistRailDelegate::Part> PlaylistRailDelegate::parts(const QRect& rect, const QModelIndex& index, const QFont& font) const
{
    const QString name = index.data(PlaylistRailModel::NameRole).toString();
    const bool editable = index.data(PlaylistRailModel::EditableRole).toBool();
    const QVariant count = index.data(PlaylistRailModel::CountRole);
    const bool lensOn = index.data(PlaylistRailModel::LensOnRole).toBool();
    const bool lensLoading = index.data(PlaylistRailModel::LensLoadingRole).toBool();
    // Uses the row height instead of the item's height, which leaves the gap below the row outside
    // the frame and outside every part.
    const QRect frame(rect.left(), rect.top(), rect.width(), rowHeight(font));
    QList<Part> parts{{Kind::row, QStringLiteral("library_curation_playlist_row_") + name, frame, name, {}, editable}};

    const QRect inner = frame.adjusted(kFramePadLeft, kFramePadVertical, -kFramePadRight, -kFramePadVertical);
    // `QRect::right()` is the last pixel inside, so one is added to get the edge that widths are
    // subtracted from.
    int right = inner.right() + 1;
    QList<Part> trailing;
    // Works from the right edge inwards: each call puts its part left of the previous one and
    // moves `right` past the gap. Prepending turns that order back into left to right.
    const auto place = [&](Part part, int width, int gap) {
        part.rect = QRect(right - width, inner.top(), width, inner.height());
        right = part.rect.left() - gap;
        trailing.prepend(std::move(part));
    };
    place({Kind::sourceMenu, QStringLiteral("playlist_source_menu_") + name, {}, faceOf(Kind::sourceMenu).glyph,
           QStringLiteral("Use this playlist as a mix source")},
          kToolWidth, kActionGap);
    // Delete and rename take 2 * (28 + 2) = 60 px. In a rectangle 1000 px wide, `right` is 966
    // after the menu and 906 after both buttons; a read-only row among editable ones subtracts the
    // same 60 and reaches 906 as well.
    if (editable) {
        place({Kind::remove, QStringLiteral("playlist_delete_") + name, {}, faceOf(Kind::remove).glyph, QStringLiteral("Delete")},
              kToolWidth, kActionGap);
        place({Kind::rename, QStringLiteral("playlist_rename_") + name, {}, faceOf(Kind::rename).glyph,
               QStringLiteral("Rename playlist")},
              kToolWidth, kActionGap);
    } else if (anyRowEditable(index.model())) {
        // Keep ◎ and Mix in one column with the rows that show ✎ and ✕.
        right -= 2 * (kToolWidth + kActionGap);
    }
    // An unknown count does not count as empty, so "Mix" is disabled only for a known 0.
    const bool empty = count.isValid() && count.toLongLong() == 0;
    const QString mixText = QStringLiteral("Mix");
    // The width follows the font: with a text 24 px wide it is 16 + 4 + 24 + 2 * 10 = 64 px.
    place({Kind::mix, QStringLiteral("playlist_mix_") + name, {}, mixText,
           empty ? QStringLiteral("No songs on this playlist yet") : ProductCopy::openPlaylistMixTooltip(name), !empty},
          kMixIconPx + kMixIconGap + QFontMetrics(font).horizontalAdvance(mixText) + 2 * kMixPadding, kPartGap);
    const QString lensTooltip = lensOn ? QStringLiteral("Clear filter") : QStringLiteral("Show only these songs");
    place({Kind::lens, QStringLiteral("library_curation_playlist_") + name + QStringLiteral("_lens"), {},
           lensLoading ? QStringLiteral("…") : QStringLiteral("◎"), lensTooltip},
          kToolWidth, kPartGap);
    // Placed last because it gets whatever the controls left over, clamped to 0 when the row is
    // too narrow.
    parts.append({Kind::open, QStringLiteral("library_curation_playlist_open_") + name,
                  QRect(inner.left(), inner.top(), std::max(0, right - inner.left() + 1), inner.height()),
                  index.data(PlaylistRailModel::LabelRole).toString()});
    parts.append(trailing);
    return parts;
}

void PlaylistRailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QColor text = option.palette.color(QPalette::ButtonText);
    const bool hovered = index.data(PlaylistRailModel::DropHoverRole).toBool();
    const bool lensOn = index.data(PlaylistRailModel::LensOnRole).toBool();
    painter->setFont(option.font);
    for (const Part& part : parts(option.rect, index, option.font)) {
        switch (part.kind) {
        case Kind::row: {
            const int border = hovered ? 2 : 1;
            painter->setPen(QPen(QColor::fromRgba(hovered ? Palette::kAccent : Palette::kDivider), border));
            painter->setBrush(Qt::NoBrush);
            // A stroke is centred on its path, so moving the path in by half the pen width keeps
            // the whole border inside the frame: 0.5 px normally, 1 px under a drop.
            const qreal inset = border / 2.0;
            painter->drawRoundedRect(QRectF(part.rect).adjusted(inset, inset, -inset, -inset), kFrameRadius, kFrameRadius);
            break;
        }
        case Kind::open: {
            painter->setPen(text);
            const QRect label = part.rect.adjusted(kLabelPadding, 0, -kLabelPadding, 0);
            // Elided to the padded width, so a long name ends in an ellipsis instead of running
            // under the lens.
            painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                              painter->fontMetrics().elidedText(part.text, Qt::ElideRight, label.width()));
            break;
        }
        case Kind::lens:
            painter->setPen(QColor::fromRgba(lensOn ? Palette::kAccent : Palette::kSecondaryText));
            painter->drawText(part.rect, Qt::AlignCenter, part.text);
            break;
        case Kind::mix: {
            // A text button: the play icon and "Mix" in the accent.
            const QColor ink = part.enabled ? ThemeRoles::accentOnDark() : option.palette.color(QPalette::Disabled, QPalette::ButtonText);
            const QRect content = part.rect.adjusted(kMixPadding, 0, -kMixPadding, 0);
            // The centre of an even-sized `QRect` rounds down, which the added 1 makes up for. In
            // a part 30 px high from y 0 the centre is 14, so the icon starts at 14 - 8 + 1 = 7
            // and leaves 7 px below.
            const QRect icon(content.left(), content.center().y() - kMixIconPx / 2 + 1, kMixIconPx, kMixIconPx);
            themeIcon(ThemeIcon::play, ink).paint(painter, icon);
            painter->setPen(ink);
            painter->drawText(content.adjusted(kMixIconPx + kMixIconGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, part.text);
            break;
        }
        // Rename, delete and the source menu: the icon if there is one, else the glyph.
        default: {
            const ToolFace face = faceOf(part.kind);
            if (!face.icon.isNull()) {
                const QRect icon(part.rect.center().x() - kIconPx / 2 + 1, part.rect.center().y() - kIconPx / 2 + 1, kIconPx, kIconPx);
                face.icon.paint(painter, icon);
            } else {
                painter->setPen(text);
                painter->drawText(part.rect, Qt::AlignCenter, face.glyph);
            }
            break;
        }
        }
    }
    painter->restore();
}

bool PlaylistRailDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const std::optional<QPoint> point = PaintedPartClick::pointerOf(event);
    if (!point)
        return false;
    std::optional<Part> hit;
    for (const Part& part : parts(option.rect, index, option.font)) {
        // The frame contains every other part and would otherwise match everywhere. A disabled
        // "Mix" is left out too, so pressing it does nothing.
        if (part.kind != Kind::row && part.enabled && part.rect.contains(*point))
            hit = part;
    }
    const bool taken = _click.take(event, hit ? std::optional<QString>(hit->key) : std::nullopt);
    // Other events may be taken as well, but only a release reports the click. `hit` is read
    // unchecked here, so `take` must accept a release only when it was given a key.
    if (taken && event->type() == QEvent::MouseButtonRelease)
        emit partClicked(hit->kind, index.data(PlaylistRailModel::NameRole).toString(), hit->rect);
    return taken;
}

bool PlaylistRailDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // Unlike the click test, this includes disabled parts, so a greyed "Mix" can still explain
    // that the playlist has no songs.
    for (const Part& part : parts(option.rect, index, option.font)) {
        if (part.kind != Kind::row && !part.tooltip.isEmpty() && part.rect.contains(event->pos())) {
            QToolTip::showText(event->globalPos(), part.tooltip, view->viewport(), part.rect);
            return true;
        }
    }
    // Reached over the frame, the gaps and the name, which has no tooltip; a tip left from a
    // neighbouring part is removed. Returning true marks the event as handled.
    QToolTip::hideText();
    return true;
}
