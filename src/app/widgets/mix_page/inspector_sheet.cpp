/*
 * Lays out a fixed handle strip above the content and turns mouse events on the handle into an
 * expanded flag. The events arrive through an event filter, which tells a tap from a drag by the
 * vertical distance moved. Both end in `setExpanded`, which only stores the flag and emits a
 * signal: the sheet does not change its own height, so that is left to whoever listens.
 */
#include "widgets/mix_page/inspector_sheet.h"

#include "constants/palette.h"
#include "widgets/theme/theme_roles.h"

#include <QDateTime>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kGrabBarWidth = 36;
constexpr int kGrabBarHeight = 4;
constexpr int kDragThresholdPx = 6;
constexpr int kElevationBlur = 16;

// The small centred grab bar of the handle strip.
class SheetHandle final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(Palette::kSecondaryText));
        // Halving as floating point keeps the bar centred when the leftover space is odd.
        const QRectF bar((width() - kGrabBarWidth) / 2.0, (height() - kGrabBarHeight) / 2.0, kGrabBarWidth, kGrabBarHeight);
        painter.drawRoundedRect(bar, kGrabBarHeight / 2.0, kGrabBarHeight / 2.0);
    }
};

}  // namespace

InspectorSheet::InspectorSheet(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , _handle(new SheetHandle(this))
    , _content(content)
{
    setObjectName(kKey);
    ThemeRoles::setBackground(this, Palette::kSurface);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(kElevationBlur);
    shadow->setOffset(0, -2);
    setGraphicsEffect(shadow);
    _handle->setObjectName(kHandleKey);
    _handle->installEventFilter(this);
    // Reparenting hands the content to this sheet, which then deletes it as a child. A null
    // content leaves just the handle.
    if (_content)
        _content->setParent(this);
}

void InspectorSheet::setExpanded(bool expanded)
{
    // Setting the same value again emits nothing, so listeners hear only real changes.
    if (_expanded == expanded)
        return;
    _expanded = expanded;
    emit expandedChanged();
}

void InspectorSheet::endDrag(double verticalVelocity)
{
    setExpanded(verticalVelocity < 0);
}

bool InspectorSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != _handle)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Global positions are used because the handle itself can move when the sheet changes
        // size.
        _pressAt = press->globalPosition();
        _pressMs = QDateTime::currentMSecsSinceEpoch();
        _dragging = false;
        return true;
    }
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        // Exactly 6 pixels still counts as a tap. Once set, the flag stays until the next press,
        // so dragging away and back does not become a tap.
        if (std::abs(move->globalPosition().y() - _pressAt.y()) > kDragThresholdPx)
            _dragging = true;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (!_dragging) {
            setExpanded(!_expanded);
            return true;
        }
        // At least 1 ms is assumed, which avoids dividing by zero and a negative time if the clock
        // is set back. Moving 60 pixels up in 300 ms gives -60 / 0.3 = -200, which expands.
        const double seconds = std::max<qint64>(1, QDateTime::currentMSecsSinceEpoch() - _pressMs) / 1000.0;
        endDrag((release->globalPosition().y() - _pressAt.y()) / seconds);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void InspectorSheet::resizeEvent(QResizeEvent*)
{
    _handle->setGeometry(0, 0, width(), kHandleHeight);
    // A sheet lower than the 20 pixel handle gives the content height 0 instead of a negative one.
    if (_content)
        _content->setGeometry(0, kHandleHeight, width(), std::max(0, height() - kHandleHeight));
}
