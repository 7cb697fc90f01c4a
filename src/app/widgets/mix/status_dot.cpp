/*
 * Maps the link status to a colour and label and paints a circle at the current opacity.
 * onStoreChanged takes in a new status, sets the texts and starts or stops the ticker. While the
 * ticker runs, its callback derives the opacity from the elapsed time, and paintEvent only reads
 * the stored status and opacity.
 */
#include "widgets/mix/status_dot.h"

#include "constants/palette.h"
#include "platform/frame_ticker.h"
#include "state/mix_store.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QEasingCurve>
#include <QPainter>

namespace {
constexpr int kDiameterPx = 16;
constexpr int kInsetPx = 12;
constexpr qint64 kPulseMs = 600;
constexpr double kDimmest = 0.3;

QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}
}  // namespace

StatusDot::Look StatusDot::lookFor(const QString& wsStatus)
{
    if (wsStatus == MixStore::kStatusConnected)
        return {Palette::kSuccess, QStringLiteral("Connected")};
    if (wsStatus == MixStore::kStatusReconnecting)
        return {Palette::kWarning, QStringLiteral("Reconnecting…")};
    // Any other status, a null one included, counts as not connected.
    return {Palette::kFailure, QStringLiteral("Not connected")};
}

double StatusDot::pulseOpacity(qint64 elapsedMs)
{
    static const QEasingCurve curve = easeInOut();
    // Odd legs run backwards. At 900 ms the leg is 1 and the progress 0.5, mirrored to 0.5; the
    // curve gives 0.5 there, so the opacity is 1 - 0.7 * 0.5 = 0.65.
    const qint64 leg = elapsedMs / kPulseMs;
    double progress = double(elapsedMs % kPulseMs) / double(kPulseMs);
    if (leg % 2 == 1)
        progress = 1.0 - progress;
    return 1.0 + (kDimmest - 1.0) * curve.valueForProgress(progress);
}

StatusDot::StatusDot(MixStore& mixStore, std::unique_ptr<FrameTicker> ticker, QWidget* parent)
    : QWidget(parent), _mixStore(mixStore), _ticker(std::move(ticker))
{
    setObjectName(QStringLiteral("status_dot"));
    setFixedSize(kDiameterPx, kDiameterPx);
    move(kInsetPx, kInsetPx);
    connect(&_mixStore, &MixStore::connectionChanged, this, &StatusDot::onStoreChanged);
    onStoreChanged();
}

StatusDot::~StatusDot()
{
    // The ticker's callback captures this, so it must not run once the dot is going away.
    _ticker->stop();
}

bool StatusDot::isPulsing() const
{
    return _ticker->isRunning();
}

void StatusDot::onStoreChanged()
{
    const QString status = _mixStore.wsStatus();
    // A repeated status would restart the pulse and announce the label again. The null check lets
    // the constructor's first call through even when the store's status is empty, which compares
    // equal to a null string.
    if (status == _status && !_status.isNull())
        return;
    _status = status;
    const Look look = lookFor(status);
    setToolTip(look.label);
    setAccessibleName(look.label);
    if (status == MixStore::kStatusReconnecting) {
        _ticker->start([this](qint64 elapsedUs) {
            _opacity = pulseOpacity(elapsedUs / 1000);
            update();
        });
    } else {
        _ticker->stop();
        // The pulse may stop at any point, so a dimmed dot has to be brought back to full opacity.
        _opacity = 1.0;
    }
    if (QAccessible::isActive()) {
        QAccessibleEvent announcement(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&announcement);
    }
    update();
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(_opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(lookFor(_status).color));
    painter.drawEllipse(rect());
}
