#include "widgets/playlists/glyph_icon.h"

#include "constants/palette.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kSize = 32;

}  // namespace

QIcon themedOrGlyphIcon(const QString& name, const QString& glyph)
{
    const QIcon themed = QIcon::fromTheme(name);
    if (!themed.isNull())
        return themed;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = painter.font();
    font.setPixelSize(kSize * 3 / 4);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(Palette::kSecondaryText));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    painter.end();
    return QIcon(pixmap);
}
