/*
 * Paints the scrim, keeps the side panel sized at its left edge and focused when shown, and turns
 * a press that reaches the scrim into a call of the close callback.
 */
#include "widgets/alternatives/alternatives_panel.h"

#include "widgets/alternatives/alternatives_side_panel.h"

#include <QColor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

AlternativesPanel::AlternativesPanel(QWidget* parent)
    : QWidget(parent)
    , _panel(new AlternativesSidePanel(this))
{
    setObjectName(kScrimKey);
    setAccessibleName(QStringLiteral("Close the alternatives"));
    place();
}

void AlternativesPanel::setProps(AlternativesPanelProps props)
{
    // Copied first, as the next line moves the props away.
    _onClose = props.onClose;
    _panel->setProps(std::move(props));
}

int AlternativesPanel::panelWidthFor(int windowWidth)
{
    // A window of 1200 px gives 360; 800 gives 240, raised to 280; 1600 gives 480, lowered to 420.
    return std::clamp(int(std::lround(windowWidth * kWidthShare)), kMinWidth, kMaxWidth);
}

void AlternativesPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor scrim(Qt::black);
    scrim.setAlphaF(float(kScrimOpacity));
    painter.fillRect(rect(), scrim);
}

void AlternativesPanel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (_onClose)
        _onClose();
}

void AlternativesPanel::resizeEvent(QResizeEvent*)
{
    place();
}

void AlternativesPanel::showEvent(QShowEvent*)
{
    place();
    _panel->setFocus(Qt::OtherFocusReason);
}

void AlternativesPanel::place()
{
    _panel->setGeometry(0, 0, std::min(width(), panelWidthFor(window()->width())), height());
}
