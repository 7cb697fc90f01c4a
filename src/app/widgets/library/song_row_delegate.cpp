/*
 * Draws a song row from the model's roles: the selection outline first, then the title and, when
 * there is one, the artist line, centred together in the row's height. The painter is saved and
 * restored around it, so pens and fonts don't leak into the next row.
 */
#include "widgets/library/song_row_delegate.h"

#include "constants/palette.h"
#include "constants/song_row_layout.h"
#include "widgets/library/song_list_model.h"

#include <QPainter>

void SongRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect rect = option.rect;
    painter->save();
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QPen(QColor::fromRgba(Palette::kAccent), SongRowLayout::kSelectedOutline));
        // An outlined rectangle comes out one pen width larger than its given size, so the size is
        // reduced by that much.
        painter->drawRect(rect.adjusted(0, 0, -SongRowLayout::kSelectedOutline, -SongRowLayout::kSelectedOutline));
    }

    const QRect text = rect.adjusted(SongRowLayout::kHorizontalPadding, 0, -SongRowLayout::kHorizontalPadding, 0);
    const QFontMetrics metrics(option.font);
    const QString artists = index.data(SongListModel::ArtistsRole).toString();
    const int lines = artists.isEmpty() ? 1 : 2;
    const int blockHeight = lines * metrics.height() + (lines - 1) * SongRowLayout::kLineGap;
    // `drawText` wants the baseline, not the top. In a row 60 high with line height 16, ascent 12
    // and gap 4, two lines make a block of 36 and the baselines fall at 24 and 44; a title alone
    // sits at 34.
    int baseline = text.top() + (text.height() - blockHeight) / 2 + metrics.ascent();

    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    const QString title = index.data(Qt::DisplayRole).toString();
    painter->drawText(text.left(), baseline, metrics.elidedText(title, Qt::ElideRight, text.width()));
    if (!artists.isEmpty()) {
        baseline += metrics.height() + SongRowLayout::kLineGap;
        painter->setPen(QColor::fromRgba(Palette::kSecondaryText));
        painter->drawText(text.left(), baseline, metrics.elidedText(artists, Qt::ElideRight, text.width()));
    }
    painter->restore();
}

QSize SongRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), SongRowLayout::kHeight);
}
