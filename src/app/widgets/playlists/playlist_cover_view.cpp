/*
 * Paints a rounded gradient tile with a monogram over it. The constructor fixes the size and
 * passes the texts to setPlaylist, which can replace them later and schedules a repaint. Each
 * paint derives the colours again from the stored name, so no cached colours can go stale.
 */
#include "widgets/playlists/playlist_cover_view.h"

#include "widgets/playlists/playlist_cover.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kRadius = 8;
constexpr double kMonogramOpacity = 0.92;
constexpr int kSmallCover = 48;

}  // namespace

// Both sides must be at most 48 for centred text: 48 by 48 is centred, 48 by 49 puts it bottom
// left. Choosing once is enough because the size is fixed.
PlaylistCoverView::PlaylistCoverView(const QString& name, const QString& monogram, QSize size, QWidget* parent)
    : QWidget(parent)
    , _textAlignment(size.height() <= kSmallCover && size.width() <= kSmallCover ? Qt::AlignCenter
                                                                                : Qt::AlignLeft | Qt::AlignBottom)
{
    setFixedSize(size);
    setPlaylist(name, monogram);
}

void PlaylistCoverView::setPlaylist(const QString& name, const QString& monogram)
{
    _name = name;
    _monogram = monogram;
    setAccessibleName(monogram);
    update();
}

void PlaylistCoverView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto [first, second] = playlistCoverColors(_name);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, first);
    gradient.setColorAt(1, second);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(path, gradient);
    QColor text(Qt::white);
    text.setAlphaF(kMonogramOpacity);
    painter.setPen(text);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    // Corner text is kept off the edges: a 120 by 120 cover leaves it 104 by 112.
    const QRect inner = _textAlignment == Qt::AlignCenter ? rect() : rect().adjusted(8, 4, -8, -4);
    painter.drawText(inner, int(_textAlignment), _monogram);
}
