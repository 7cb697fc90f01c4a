/*
 * Draws a three-quarter arc whose angle follows the ticker's elapsed time; the ticker runs only
 * between the show and hide events.
 */
#include "widgets/progress_ring.h"

#include "platform/animation_frame_ticker.h"
#include "widgets/theme/theme_roles.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kTurnMs = 1000;
constexpr int kArcDegrees = 270;

}  // namespace

ProgressRing::ProgressRing(int sizePx, double strokePx, QWidget* parent, std::unique_ptr<FrameTicker> ticker)
    : QWidget(parent)
    , _ticker(ticker ? std::move(ticker) : std::make_unique<AnimationFrameTicker>())
    , _stroke(strokePx)
{
    setFixedSize(sizePx, sizePx);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ProgressRing::~ProgressRing()
{
    _ticker->stop();
}

void ProgressRing::showEvent(QShowEvent*)
{
    _ticker->start([this](qint64 elapsedUs) {
        // Microseconds become turns, and only the fraction is kept: 2,250,000 is 2.25 turns, so
        // the angle is 90.
        _angle = std::fmod(double(elapsedUs) / 1000.0 / kTurnMs, 1.0) * 360.0;
        update();
    });
}

void ProgressRing::hideEvent(QHideEvent*)
{
    _ticker->stop();
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ThemeRoles::accentOnDark(), _stroke, Qt::SolidLine, Qt::RoundCap));
    // The pen is centred on the arc's path, so half the stroke would fall outside the widget
    // without this inset.
    const double inset = _stroke / 2 + 0.5;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt counts arcs in sixteenths of a degree, counterclockwise, so the minus makes the ring turn
    // clockwise.
    painter.drawArc(box, int(-_angle * 16), kArcDegrees * 16);
}
