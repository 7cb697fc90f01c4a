/*
 * Measures and paints the rows of a `ClipListModel`, asking the model for each row whether it is a
 * song or a section header. `sizeHint` reserves the height and `paint` fills it, and both get a
 * song's extra lines from `notesOf` with the current guest answer. The two must agree on those
 * lines, or notes would spill out of the row or leave a gap. The delegate keeps no row data of its
 * own, apart from the id of the song being carried.
 */
#include "widgets/requests/clip_tile.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/clip/clip_item.h"
#include "services/album_art/album_art_images.h"
#include "widgets/requests/clip_list_model.h"
#include "widgets/requests/request_badge_line.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/type_scale.h"
#include "widgets/tiles/actionable_clip_tile.h"
#include "widgets/tiles/painted_icons.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>

namespace {

constexpr int kTileSideInset = 8;
constexpr int kNoteIconSide = 12;
constexpr int kNoteIconGap = 6;
// A requested song whose display title is exactly this text counts as unnamed in `notesOf`.
const QString kUnnamedPlaceholder = QStringLiteral("…");

void paintHelpMark(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    // The letter scales with the circle: a box 12 high gives a font size of int(12 * 0.75) = 9.
    QFont font = TypeScale::appFont(int(box.height() * 0.75));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
    painter.restore();
}

}  // namespace

ClipTile::ClipTile(QColor accent, AlbumArtImages* art, std::function<bool()> guest, QObject* parent)
    : QStyledItemDelegate(parent)
    , _accent(std::move(accent))
    , _art(art)
    , _guest(std::move(guest))
{
}

// Adds at most one note of each kind, so a song has zero to three lines. `paintSong` picks the
// icon by the key's prefix, so a prefix changed here must be changed there too.
QList<ClipTile::Note> ClipTile::notesOf(const ClipItem& clip, bool guest)
{
    QList<Note> notes;
    const std::optional<RequestStatus>& status = clip.requestStatus();
    if (status && clip.displayTitle() == kUnnamedPlaceholder)
        notes.append(Note{QStringLiteral("request-unnamed-") + clip.clipId(), kUnnamedNote, false});
    // A request with the status "played" gets no badge line; the played marker further down
    // depends on `isPlayed` alone.
    if (status && status->status() != QLatin1String("played")) {
        if (const std::optional<RequestBadgeLine> line = RequestBadgeLine::of(*status, guest))
            notes.append(Note{QStringLiteral("request-badge-") + clip.clipId(), line->text, line->warning});
    }
    if (clip.isPlayed())
        notes.append(Note{QStringLiteral("clip-played-") + clip.clipId(), kPlayed, false});
    return notes;
}

QSize ClipTile::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const ClipListModel*>(index.model());
    const ClipItem* clip = model ? model->clipAt(index.row()) : nullptr;
    // Null stands for a header row, or for an index of some other model; both get the header
    // height.
    if (!clip)
        return {option.rect.width(), kSectionHeaderHeight};
    const int notes = int(notesOf(*clip, _guest && _guest()).size());
    // A song without notes is 52 + 2 * 4 = 60 high; with two notes it is 52 + 2 * 18 + 2 * 4 = 96.
    return {option.rect.width(), kArtSide + notes * kNoteLineHeight + 2 * kRowPadding};
}

void ClipTile::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const ClipListModel*>(index.model());
    if (!model)
        return;
    painter->save();
    if (const ClipItem* clip = model->clipAt(index.row())) {
        // The opacity covers the tile and its notes alike, and `restore` below ends it before the
        // next row is painted.
        if (_carried && *_carried == clip->clipId())
            painter->setOpacity(kCarriedOpacity);
        paintSong(*painter, option.rect, *clip);
    } else {
        paintHeader(*painter, option.rect, index);
    }
    painter->restore();
}

void ClipTile::paintHeader(QPainter& painter, const QRect& rect, const QModelIndex& index) const
{
    // The cast needs no null check here because `paint` has already returned for any other model.
    const auto* model = qobject_cast<const ClipListModel*>(index.model());
    const QString letter = index.data(ClipListModel::SectionRole).toString();
    const bool open = model->isExpanded(letter);
    const QRectF arrow(rect.left() + kTileSideInset, rect.center().y() - 8, 16, 16);
    const QColor text = QColor::fromRgba(ThemeColors::kPrimaryText);
    themeIcon(open ? ThemeIcon::chevronDown : ThemeIcon::chevronRight, text).paint(&painter, arrow.toRect());
    QFont font = TypeScale::appFont();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(text);
    // The text starts 24 px after the arrow's left edge: 16 px of arrow and a gap of 8.
    const QRect label = rect.adjusted(kTileSideInset + 24, 0, -kTileSideInset, 0);
    const QString title = ProductCopy::librarySectionTitle(letter, QString::number(model->sectionCount(index.row())));
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(font).elidedText(title, Qt::ElideRight, label.width()));
    painter.setPen(QColor::fromRgba(Palette::kDivider));
    // `QRect::bottomLeft` lies on the last pixel row inside the rectangle, so the divider belongs
    // to this row and not to the one below.
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

void ClipTile::paintSong(QPainter& painter, const QRect& rect, const ClipItem& clip) const
{
    const QRectF tileRect(rect.left() + kTileSideInset, rect.top() + kRowPadding, rect.width() - 2 * kTileSideInset, kArtSide);
    ActionableClipTile tile;
    tile.clipId = clip.clipId();
    tile.title = clip.displayTitle();
    tile.subtitle = clip.artist();
    tile.size = kArtSide;
    tile.accent = _accent;
    paintActionableClipTile(painter, tileRect, tile, artOf(_art, clip.clipId()));

    const QList<Note> notes = notesOf(clip, _guest && _guest());
    QFont small = TypeScale::appFont(TypeScale::kSmallPx);
    // For a `QRectF` the bottom is top plus height, so the first note starts directly under the
    // art.
    double y = tileRect.bottom();
    for (const Note& note : notes) {
        const QRectF line(tileRect.left(), y, tileRect.width(), kNoteLineHeight);
        // Centred in the 18 px line, the 12 px icon starts 3 px below the line's top.
        const QRectF icon(line.left() + 2, line.center().y() - kNoteIconSide / 2.0, kNoteIconSide, kNoteIconSide);
        const QColor grey = QColor::fromRgba(Palette::kSecondaryText);
        const QColor amber = QColor::fromRgba(Palette::kWarning);
        double textLeft = icon.right() + kNoteIconGap;
        // The prefixes are tested before `warning`, so that flag picks the icon only for badge
        // lines. A badge without a warning has no icon, and its text moves left to where the icon
        // would start.
        if (note.key.startsWith(QLatin1String("request-unnamed-")))
            paintHelpMark(painter, icon, grey);
        else if (note.key.startsWith(QLatin1String("clip-played-")))
            themeIcon(ThemeIcon::restart, grey).paint(&painter, icon.toRect());
        else if (note.warning)
            themeIcon(ThemeIcon::warning, amber).paint(&painter, icon.toRect());
        else
            textLeft = line.left() + 2;
        // `small` is shared by all the lines, so the weight is set anew for each note, and before
        // the metrics that elide the text are made from it.
        small.setWeight(note.warning ? QFont::DemiBold : QFont::Normal);
        painter.setFont(small);
        painter.setPen(note.warning ? amber : grey);
        const QRectF textBox(textLeft, line.top(), line.right() - textLeft, line.height());
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetrics(small).elidedText(note.text, Qt::ElideRight, int(textBox.width())));
        y += kNoteLineHeight;
    }
}
