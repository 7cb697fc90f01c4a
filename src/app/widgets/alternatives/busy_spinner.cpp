/*
 * Draws an arc of 270 degrees that turns for as long as the widget is shown. An endlessly looping
 * animation runs from show to hide; each step stores the new angle and asks for a repaint, which
 * draws the arc from that angle.
 */
#include "widgets/alternatives/busy_spinner.h"

#include "constants/palette.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kArcSpan = 270;
constexpr double kStroke = 2;

}  // namespace

BusySpinner::BusySpinner(int sizePx, QWidget* parent)
    : QWidget(parent)
    , _turn(new QVariantAnimation(this))
{
    setFixedSize(sizePx, sizePx);
    setAccessibleName(QStringLiteral("Loading"));
    _turn->setStartValue(0);
    _turn->setEndValue(360);
    _turn->setDuration(kTurnMs);
    _turn->setLoopCount(-1);
    connect(_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _angle = value.toInt();
        update();
    });
}

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(Palette::kAccent).lighter(140), kStroke, Qt::SolidLine, Qt::RoundCap));
    const QRectF box = QRectF(rect()).adjusted(kStroke, kStroke, -kStroke, -kStroke);
    // drawArc() counts in sixteenths of a degree and counter-clockwise, so the minus sign makes
    // the arc turn clockwise: an angle of 90 starts it at -1440.
    painter.drawArc(box, -_angle * 16, kArcSpan * 16);
}

void BusySpinner::showEvent(QShowEvent*)
{
    _turn->start();
}

void BusySpinner::hideEvent(QHideEvent*)
{
    _turn->stop();
}
