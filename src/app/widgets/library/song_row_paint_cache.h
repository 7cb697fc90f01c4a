#pragma once

#include "widgets/library/clip_row_tile.h"

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

// What song rows paint that is costly to make, kept between paints by clip
// id: the texts laid out as static texts for the width they were elided to.
// A row's texts are made again when its texts, the font, the palette or the
// device pixel ratio change, or the room they have. Emptied when it holds
// more rows than a few screens show.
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

private:
    QHash<QString, Texts> _texts;
};
