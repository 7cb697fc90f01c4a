#pragma once

#include "widgets/library/clip_row_tile.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QStaticText>
#include <QString>

// What song rows paint that is costly to make, kept between paints by clip
// id: the texts laid out as static texts for the width they were elided to,
// and the album art scaled to the row's picture with its corners rounded.
// A row's texts are made again when its texts, the font, the palette or the
// device pixel ratio change, or the room they have; its art when the image,
// the size or the ratio change. Emptied when it holds more rows than a few
// screens show.
class SongRowPaintCache final {
public:
    static constexpr int kCapacity = 2048;

    struct Texts {
        ClipRowTile::Texts source;
        QFont font;
        qint64 palette = 0;
        qreal dpr = 0;
        int titleAdvance = 0;  // the whole title's width in the font
        // The laid-out lines and the widths they were elided to; -1: not yet.
        int titleWidth = -1;
        int artistWidth = -1;
        int detailWidth = -1;
        QStaticText title;
        QStaticText artist;
        QStaticText detail;
    };

    // The row's texts, emptied first when they were made for other texts, font, palette or ratio.
    [[nodiscard]] Texts& texts(const QString& clipId, const ClipRowTile::Texts& source, const QFont& font,
                               qint64 palette, qreal dpr);

    // `text` elided to `width` in `font`, laid out once.
    [[nodiscard]] static QStaticText elided(const QString& text, const QFont& font, int width);

    // `image` scaled to fill `side` at `dpr` with corners of `radius`, made
    // once for the row while the image stays the same.
    [[nodiscard]] const QPixmap& art(const QString& clipId, const QImage& image, const QSize& side, qreal radius, qreal dpr);

    // `image` scaled smoothly to fill `side` at `dpr`, outside corners of `radius` clear.
    [[nodiscard]] static QPixmap roundedArt(const QImage& image, const QSize& side, qreal radius, qreal dpr);

private:
    struct Art {
        qint64 imageKey = 0;
        QSize side;
        qreal dpr = 0;
        QPixmap pixmap;
    };

    QHash<QString, Texts> _texts;
    QHash<QString, Art> _art;
};
