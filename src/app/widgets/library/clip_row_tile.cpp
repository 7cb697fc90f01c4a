/*
 * Lays out, paints and hit-tests the rows of a song list from one shared geometry, so a click or
 * tooltip lands on what was drawn. A row's strings come from textsOf, geometryFor places them, and
 * paintRow, hitTest and tooltipAt work from the resulting rectangles. Elided texts and scaled art
 * are kept in the paint cache, while the setters supply state that is read at the next paint or
 * event. The setters request no repaint, so the owner has to update the view after calling them.
 */
#include "widgets/library/clip_row_tile.h"

#include "constants/palette.h"
#include "constants/song_row_layout.h"
#include "models/clip/clip_id.h"
#include "models/clip/display_identity.h"
#include "models/clip/query_clip_row.h"
#include "services/album_art/album_art_images.h"
#include "state/library/library_store.h"
#include "utils/shown_text.h"
#include "widgets/library/browse_row_detail.h"
#include "widgets/library/song_list_model.h"
#include "widgets/library/song_row_paint_cache.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

using namespace SongRowLayout;

QFont smallerFont(const QFont& font)
{
    QFont smaller = font;
    // A font sized in pixels reports a point size of -1, so a fixed size stands in for the scaled
    // one. A 10-point font becomes 9 points.
    smaller.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 0.9 : 9);
    return smaller;
}

QFont badgeFont(const QFont& font)
{
    QFont badge = font;
    badge.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 0.75 : 7);
    badge.setBold(true);
    return badge;
}

QRect centred(int x, int width, const QRect& row, int height)
{
    return QRect(x, row.top() + (row.height() - height) / 2, width, height);
}

}  // namespace

ClipRowTile::ClipRowTile(QObject* parent)
    : QStyledItemDelegate(parent)
    , _cache(std::make_unique<SongRowPaintCache>())
{
}

// Defined here, where SongRowPaintCache is a complete type, because the unique_ptr member needs
// that to delete it.
ClipRowTile::~ClipRowTile() = default;

void ClipRowTile::setArtImages(AlbumArtImages* images)
{
    // Setting the same source again must not connect a second time, or artArrived would fire twice
    // for each change.
    if (_images == images)
        return;
    // The old source may live on, so its signals are cut off before the pointer is replaced.
    if (_images)
        disconnect(_images, nullptr, this, nullptr);
    _images = images;
    if (_images)
        connect(_images, &AlbumArtImages::artChanged, this, &ClipRowTile::artArrived);
}

void ClipRowTile::setSelection(LibraryStore* selection)
{
    _selection = selection;
}

ClipRowTile::Texts ClipRowTile::textsOf(const QueryClipRow& row)
{
    Texts texts;
    texts.title = ShownText::bounded(clipLabelOrPlaceholder(row.displayTitleWithVersion(), row.clipId));
    texts.artist = ShownText::bounded(artistLine(row.artists.value_or(QStringList()), row.displayArtist()));
    // Without a detail, the text stays empty and detailIsGap false, and geometryFor then gives the
    // row no detail line.
    if (const std::optional<BrowseRowDetail> detail = BrowseRowDetail::of(row)) {
        texts.detail = ShownText::bounded(detail->text);
        texts.detailIsGap = detail->readinessGap;
    }
    return texts;
}

QList<RowControl> ClipRowTile::controlsOf(const QueryClipRow& row, int index) const
{
    return _controlsOf ? _controlsOf(row, index) : QList<RowControl>();
}

ClipRowTile::Geometry ClipRowTile::geometry(const QRect& rect, const QueryClipRow& row, const QFont& font) const
{
    const Texts texts = textsOf(row);
    // Measures the title afresh, since callers here have no cache entry; paintRow passes the
    // cached advance instead. Both must use the same font for hit tests to match the painting.
    return geometryFor(rect, row, font, texts, QFontMetrics(font).horizontalAdvance(texts.title));
}

ClipRowTile::Geometry ClipRowTile::geometryFor(const QRect& rect, const QueryClipRow& row, const QFont& font,
                                               const Texts& texts, int titleAdvance) const
{
    Geometry g;
    int x = rect.left() + kHorizontalPadding;
    g.leading = centred(x, kLeadingSide, rect, kLeadingSide);
    g.dot = QRect(0, 0, ReadinessDot::kDiameter, ReadinessDot::kDiameter);
    g.dot.moveCenter(g.leading.center());
    x += kLeadingSide + kGap;
    g.art = centred(x, kArtSide, rect, kArtSide);
    x += kArtSide + kGap + 2;

    // Only the number of controls matters for the layout, so the callback is asked with index 0.
    // Painting, tooltips and clicks ask again with the real index and check their bounds.
    const int controls = int(_controlsOf ? _controlsOf(row, 0).size() : 0);
    // QRect::right() is the last pixel inside the rectangle, so the 1 turns it into an exclusive
    // edge.
    int right = rect.right() - kHorizontalPadding + 1;
    // Controls are placed from the right edge inward, and prepending keeps g.controls in the
    // callback's order, so a hit index matches the control.
    for (int i = controls - 1; i >= 0; --i) {
        g.controls.prepend(centred(right - kControlSide, kControlSide, rect, kControlSide));
        right -= kControlSide + kControlGap;
    }
    // The loop has already left kControlGap before the first control; this widens it to kGap
    // between text and controls.
    if (controls > 0)
        right -= kGap - kControlGap;
    const int textWidth = std::max(0, right - x);

    const QFontMetrics titleMetrics(font);
    const QFontMetrics smallMetrics(smallerFont(font));
    // The title is always counted, and an empty artist or detail takes no space. With a 16 px
    // title, 14 px small lines and a gap of 2, three lines make 16 + 2 × 16 = 48, so a 60 px row
    // starts its text 6 px down.
    const int lines = 1 + (texts.artist.isEmpty() ? 0 : 1) + (texts.detail.isEmpty() ? 0 : 1);
    const int blockHeight = titleMetrics.height() + (lines - 1) * (smallMetrics.height() + kLineGap);
    int y = rect.top() + (rect.height() - blockHeight) / 2;

    const bool badge = row.isNonLyrical.value_or(false);
    const QFontMetrics badgeMetrics(badgeFont(font));
    const int badgeWidth = badge ? badgeMetrics.horizontalAdvance(kBadgeText) + 2 * kBadgePadding : 0;
    // Room for the badge is set aside first, so a long title is elided and the badge stays whole.
    // With 200 px of text width, a 30 px badge and a gap of 6, the title gets 164. A 100 px title
    // puts the badge at x + 107, and a 300 px title at x + 170, ending flush with the text.
    const int titleRoom = std::max(0, textWidth - (badge ? badgeWidth + kBadgeGap : 0));
    const int titleWidth = std::min(titleRoom, titleAdvance + 1);
    g.title = QRect(x, y, titleRoom, titleMetrics.height());
    if (badge)
        g.badge = QRect(x + titleWidth + kBadgeGap, y + (titleMetrics.height() - badgeMetrics.height() - 2) / 2, badgeWidth,
                        badgeMetrics.height() + 2);
    y += titleMetrics.height() + kLineGap;
    // y advances only when there is an artist, so a detail line without one moves up directly
    // under the title.
    if (!texts.artist.isEmpty()) {
        g.artist = QRect(x, y, textWidth, smallMetrics.height());
        y += smallMetrics.height() + kLineGap;
    }
    if (!texts.detail.isEmpty())
        g.detail = QRect(x, y, textWidth, smallMetrics.height());
    return g;
}

ClipRowTile::Hit ClipRowTile::hitTest(const QRect& rect, const QueryClipRow& row, const QFont& font, const QPoint& point) const
{
    // The default Hit has Part::none, which editorEvent takes as a click that is not its own.
    if (!rect.contains(point))
        return {};
    const Geometry g = geometry(rect, row, font);
    for (int i = 0; i < g.controls.size(); ++i) {
        if (g.controls.at(i).contains(point))
            return {Part::control, i};
    }
    if (g.leading.contains(point))
        return {Part::leading};
    if (g.art.contains(point))
        return {Part::art};
    // Tested before the title, because the title rectangle spans all its room and overlaps the
    // badge when the title is short.
    if (!g.badge.isEmpty() && g.badge.contains(point))
        return {Part::badge};
    if (g.title.contains(point))
        return {Part::title};
    // Padding, gaps, and the artist and detail lines all count as the row itself.
    return {Part::row};
}

QString ClipRowTile::tooltipAt(const QRect& rect, const QueryClipRow& row, int index, const QFont& font, const QPoint& point) const
{
    const Hit hit = hitTest(rect, row, font, point);
    switch (hit.part) {
    case Part::leading:
        // In select mode a checkbox replaces the dot, so the dot's tooltip would describe
        // something not on screen.
        return _selecting ? QString() : ReadinessDot::of(row, _posture).tooltip;
    case Part::badge:
        return kBadgeTooltip;
    case Part::control: {
        const QList<RowControl> controls = controlsOf(row, index);
        // The hit index came from a layout made with index 0, so it is checked against the list
        // for the real index.
        return hit.control < controls.size() ? controls.at(hit.control).tooltip : QString();
    }
    default:
        return {};
    }
}

qreal ClipRowTile::rowOpacity(const QueryClipRow& row) const
{
    return _carriedClipId && *_carriedClipId == row.clipId ? kCarriedOpacity : 1.0;
}

void ClipRowTile::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // An index that does not resolve to a song row paints nothing.
    if (const QueryClipRow* row = songRowAt(index))
        paintRow(painter, option, *row, index.row());
}

namespace {

// Where a line of `font` starts so that it sits centred in `rect`, as drawText centres it.
QPointF lineOrigin(const QRect& rect, const QFont& font)
{
    return QPointF(rect.left(), rect.top() + (rect.height() - QFontMetricsF(font).height()) / 2);
}

// `laid` is `text` elided to `width`, laid out again only when the width changed.
const QStaticText& elidedTo(QStaticText& laid, int& laidWidth, const QString& text, const QFont& font, int width)
{
    if (laidWidth != width) {
        laid = SongRowPaintCache::elided(text, font, width);
        laidWidth = width;
    }
    return laid;
}

}  // namespace

void ClipRowTile::paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QueryClipRow& clip, int index) const
{
    const QueryClipRow* row = &clip;
    const QRect rect = option.rect;
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The strings are rebuilt on each paint and handed to the cache with the font, palette key and
    // pixel ratio they are laid out for. The entry comes back by mutable reference, so the
    // elidedTo calls below store their layouts and widths in it.
    SongRowPaintCache::Texts& laid =
        _cache->texts(row->clipId, textsOf(*row), option.font, option.palette.cacheKey(), dpr);
    const Texts& texts = laid.source;
    const Geometry g = geometryFor(rect, *row, option.font, texts, laid.titleAdvance);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Multiplied so that an opacity already set on the painter still counts: 0.5 for the view and
    // 0.35 for a carried row give 0.175. The final restore undoes it.
    painter->setOpacity(painter->opacity() * rowOpacity(*row));

    paintLeading(painter, g, *row);
    paintArt(painter, g.art, row->clipId, dpr);

    // Drawn as text runs, never as markup: a title reads as typed.
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawStaticText(lineOrigin(g.title, option.font),
                            elidedTo(laid.title, laid.titleWidth, texts.title, option.font, g.title.width()));
    if (!g.badge.isEmpty()) {
        painter->setPen(QPen(QColor::fromRgba(Palette::kSecondaryText), 1));
        painter->setBrush(Qt::NoBrush);
        // The half-pixel inset centres the 1 px pen inside the badge's edge pixels, keeping the
        // antialiased line sharp.
        painter->drawRoundedRect(QRectF(g.badge).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter->setFont(badgeFont(option.font));
        painter->drawText(g.badge, Qt::AlignCenter, kBadgeText);
    }
    const QFont small = smallerFont(option.font);
    painter->setPen(QColor::fromRgba(Palette::kSecondaryText));
    if (!g.artist.isEmpty()) {
        painter->setFont(small);
        painter->drawStaticText(lineOrigin(g.artist, small),
                                elidedTo(laid.artist, laid.artistWidth, texts.artist, small, g.artist.width()));
    }
    if (!g.detail.isEmpty()) {
        QFont detailFont = small;
        QRect detailRect = g.detail;
        if (texts.detailIsGap) {
            detailFont.setItalic(true);
            // An hourglass: two triangles meeting at their tips.
            const int side = std::min(detailRect.height() - 4, 10);
            const QRectF glass(detailRect.left() + 1, detailRect.center().y() - side / 2.0, side * 0.8, side);
            painter->setPen(QPen(QColor::fromRgba(Palette::kSecondaryText), 1));
            painter->setBrush(Qt::NoBrush);
            painter->drawPolygon(QPolygonF{glass.topLeft(), glass.topRight(), glass.center(), glass.bottomRight(), glass.bottomLeft(),
                                           glass.center()});
            // Moves only the left edge, so the rectangle narrows and the text is elided to what
            // the hourglass leaves: 16 px less for a side of 10.
            detailRect.setLeft(detailRect.left() + side + 6);
        }
        painter->setFont(detailFont);
        painter->drawStaticText(lineOrigin(detailRect, detailFont),
                                elidedTo(laid.detail, laid.detailWidth, texts.detail, detailFont, detailRect.width()));
    }

    const QList<RowControl> controls = controlsOf(*row, index);
    // The layout counted controls for index 0 while this list is for the real index, so the loop
    // stops at the shorter of the two.
    for (int i = 0; i < controls.size() && i < g.controls.size(); ++i) {
        // The icon is inset by 6 px on each side, while the whole control rectangle remains the
        // click target.
        const QRect iconRect = g.controls.at(i).adjusted(6, 6, -6, -6);
        controls.at(i).icon.paint(painter, iconRect, Qt::AlignCenter, controls.at(i).enabled ? QIcon::Normal : QIcon::Disabled);
    }

    // The selection is read at paint time and drawn last, so the outline lies over the row's
    // contents. Without a store no row is outlined.
    if (_selection && _selection->selectedClipId() == row->clipId) {
        // Antialiasing is turned off for straight, crisp edges; restore brings the old setting
        // back.
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(QColor::fromRgba(Palette::kAccent), kSelectedOutline));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(1, 1, -1, -1));
    }
    painter->restore();
}

void ClipRowTile::paintLeading(QPainter* painter, const Geometry& g, const QueryClipRow& row) const
{
    // The checkbox takes the dot's place in the same leading square, so switching modes does not
    // shift the rest of the row.
    if (_selecting) {
        const bool checked = _checked.contains(row.clipId);
        const QRect box = g.leading.adjusted(4, 4, -4, -4);
        painter->setPen(QPen(QColor::fromRgba(checked ? Palette::kAccent : Palette::kSecondaryText), 2));
        painter->setBrush(checked ? QColor::fromRgba(Palette::kAccent) : QColor(Qt::transparent));
        painter->drawRoundedRect(box, 2, 2);
        if (checked) {
            painter->setPen(QPen(Qt::white, 2));
            // The tick's corners are fractions of the box, so it scales with it. In a 20 px box
            // they are about (4.4, 10.4), (8.4, 14.4) and (15.6, 6).
            const QPointF a(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
            const QPointF b(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
            const QPointF c(box.left() + box.width() * 0.78, box.top() + box.height() * 0.3);
            painter->drawPolyline(QList<QPointF>{a, b, c});
        }
        return;
    }
    const ReadinessDot dot = ReadinessDot::of(row, _posture);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgba(dot.color));
    painter->drawEllipse(g.dot);
}

void ClipRowTile::paintArt(QPainter* painter, const QRect& rect, const QString& clipId, qreal dpr) const
{
    const ClipArt art = artOf(_images.data(), clipId);
    // A ready state with a null image also falls through to the placeholder.
    if (art.state == ClipArt::State::Ready && !art.image.isNull()) {
        // The cache is given the target size, corner radius and pixel ratio, so the pixmap is
        // drawn at the corner without scaling here.
        painter->drawPixmap(rect.topLeft(), _cache->art(clipId, art.image, rect.size(), kArtRadius, dpr));
        return;
    }
    // No address, still loading or failed: the same placeholder.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect), kArtRadius, kArtRadius);
    painter->fillPath(clip, QColor::fromRgba(Palette::kSurface).lighter(140));
    painter->setPen(QColor::fromRgba(Palette::kSecondaryText));
    painter->drawText(rect, Qt::AlignCenter, QStringLiteral("♪"));
}

QSize ClipRowTile::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The height does not depend on the row's contents; missing lines leave space that geometryFor
    // splits above and below the text.
    return QSize(option.rect.width(), kHeight);
}

bool ClipRowTile::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QueryClipRow* row = songRowAt(index);
    // Other help events, and indexes without a song row, go to the base delegate.
    if (!event || !view || !row || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = tooltipAt(option.rect, *row, index.row(), option.font, event->pos());
    // A tip left from another part of the row is hidden. Returning true still marks the request as
    // handled, so the view looks for no other tip.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
    return true;
}

bool ClipRowTile::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Acts on release rather than press, and this check is also what makes the cast to QMouseEvent
    // below valid.
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QueryClipRow* row = songRowAt(index);
    if (!row || mouse->button() != Qt::LeftButton)
        return false;
    const Hit hit = hitTest(option.rect, *row, option.font, mouse->position().toPoint());
    if (hit.part == Part::none)
        return false;
    if (hit.part == Part::control) {
        const QList<RowControl> controls = controlsOf(*row, index.row());
        // A disabled control emits nothing but still consumes the click, so pressing it does not
        // open or check the row behind it.
        if (hit.control < controls.size() && controls.at(hit.control).enabled)
            emit controlPressed(controls.at(hit.control).key, row->clipId, index.row());
        return true;
    }
    // In select mode a click anywhere outside the controls toggles the check, including on the art
    // or title; otherwise it taps the row.
    if (_selecting)
        emit checkToggled(row->clipId);
    else
        emit rowTapped(index.row());
    return true;
}

const QueryClipRow* songRowAt(const QModelIndex& index)
{
    // Gives null for an invalid index, whose model is null, and for a model that is not itself a
    // SongListModel, such as a proxy in front of one.
    const auto* model = qobject_cast<const SongListModel*>(index.model());
    return model ? model->rowAt(index.row()) : nullptr;
}
