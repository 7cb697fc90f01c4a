#include "widgets/playlists/glyph_icon.h"

#include "constants/palette.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kSize = 32;

QIcon drawnThemedOrGlyphIcon(const QString& name, const QString& glyph)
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

}  // namespace

QIcon themedOrGlyphIcon(const QString& name, const QString& glyph)
{
    // Song rows ask for their icons on every paint: each is looked up and
    // drawn once, and kept for the process (a pixmap must not outlive the
    // application at exit).
    static auto* const made = new QHash<QString, QIcon>();
    const QString key = name + QChar(0x1F) + glyph;
    if (const auto found = made->constFind(key); found != made->constEnd())
        return *found;
    return *made->insert(key, drawnThemedOrGlyphIcon(name, glyph));
}
