/*
 * Draws one bar per count, scaled to the largest count, which is found once in the constructor.
 */
#include "widgets/library/browse_histogram.h"

#include "constants/palette.h"

#include <QPainter>

#include <algorithm>

BrowseHistogram::BrowseHistogram(QList<qint64> counts, QWidget* parent)
    : QWidget(parent)
    , _counts(std::move(counts))
{
    for (const qint64 count : std::as_const(_counts))
        _maximum = std::max(_maximum, count);
    setFixedHeight(32);
}

int BrowseHistogram::barHeight(qint64 count, qint64 maximum)
{
    // With a maximum of 50, a count of 25 gives 18 px and 50 gives the full 32; a count of 0 still
    // gives 4, so its bar stays visible.
    return maximum < 1 ? 0 : int(double(count) / double(maximum) * 28 + 4);
}

void BrowseHistogram::paintEvent(QPaintEvent*)
{
    if (_counts.isEmpty() || _maximum < 1)
        return;
    QPainter painter(this);
    const double barWidth = double(width()) / double(_counts.size());
    QColor bar = QColor::fromRgba(Palette::kAccent);
    for (qsizetype i = 0; i < _counts.size(); ++i) {
        const int h = barHeight(_counts.at(i), _maximum);
        // Each bar leaves 1 px free on both sides but never gets narrower than 1 px.
        painter.fillRect(QRectF(i * barWidth + 1, height() - h, std::max(1.0, barWidth - 2), h), bar);
    }
}
