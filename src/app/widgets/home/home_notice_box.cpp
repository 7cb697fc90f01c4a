/*
 * Paints a rounded frame and fill from a single tint, at two strengths, behind whatever the owner
 * adds to the padded column.
 */
#include "widgets/home/home_notice_box.h"

#include "constants/lane_colors.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kBoxRadius = 8;
constexpr double kNoticeFillOpacity = 0.12;
constexpr double kNoticeBorderOpacity = 0.6;
constexpr int kNoticePadding = 12;

}  // namespace

HomeNoticeBox::HomeNoticeBox(const QString& key, QRgb tint, QWidget* parent)
    : QWidget(parent)
    , _tint(tint)
    , _column(new QVBoxLayout(this))
{
    setObjectName(key);
    _column->setContentsMargins(kNoticePadding, kNoticePadding, kNoticePadding, kNoticePadding);
    _column->setSpacing(4);
}

void HomeNoticeBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = QColor::fromRgba(_tint);
    painter.setPen(QPen(shadedSurface(tint, kNoticeBorderOpacity), 1));
    painter.setBrush(shadedSurface(tint, kNoticeFillOpacity));
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the border inside the
    // widget: at width 100 the path runs from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBoxRadius, kBoxRadius);
}
