/*
 * Lays an overlay over the given area and places the tip's card on it whenever the controller
 * changes or the area is resized. While a tip is visible, an application-wide event filter watches
 * for presses outside the card and dismisses the tip through the controller, whose change
 * notification then hides the overlay.
 */
#include "tutorial/tutorial_flyout_host.h"

#include "tutorial/tutorial_card.h"
#include "tutorial/tutorial_controller.h"
#include "utils/tutorial_card_placement.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QRegion>

#include <algorithm>
#include <cmath>

TutorialFlyoutHost::TutorialFlyoutHost(TutorialController* controller, QWidget* area)
    : QWidget(area)
    , _controller(controller)
    , _card(new TutorialCard(this))
{
    setObjectName(kObjectName);
    _card->hide();
    hide();
    area->installEventFilter(this);
    setGeometry(area->rect());
    if (controller)
        connect(controller, &TutorialController::changed, this, &TutorialFlyoutHost::rebuild);
    connect(_card, &TutorialCard::dismissPressed, this, [this] {
        if (_controller)
            _controller->dismissVisible(true);
    });
    rebuild();
}

void TutorialFlyoutHost::rebuild()
{
    const TutorialMoment* moment = _controller ? _controller->visibleMoment() : nullptr;
    const std::optional<QRectF> anchor = moment ? _controller->visibleAnchorRect() : std::nullopt;
    // A tip whose anchor has no rectangle right now is not drawn, though the controller may still
    // hold it as visible.
    if (!moment || !anchor) {
        clear();
        return;
    }
    // From window to overlay coordinates: an anchor at x 300 with the overlay starting at 200 lies
    // at 100.
    const QRectF local = anchor->translated(-QPointF(mapTo(window(), QPoint(0, 0))));
    // The desktop window has no safe-area insets.
    const TutorialCardPlacement placement = tutorialCardPlacement(local, QMarginsF(), QSizeF(size()));
    _card->setTip(moment->text);
    _card->setPlacement(placement);
    const int width = std::max(0, int(std::lround(placement.width)));
    const int height = std::min(_card->heightForWidth(width), int(placement.maxHeight));
    // The placement fixes either the top or the distance from the bottom: height 600, bottom 40
    // and a card of 120 give a top of 440.
    const int top = placement.top ? int(std::lround(*placement.top)) : this->height() - int(std::lround(*placement.bottom)) - height;
    _card->setGeometry(int(std::lround(placement.left)), top, width, std::max(0, height));
    _card->show();
    // Cuts the overlay down to the card, so presses beside it reach the widgets below.
    setMask(QRegion(_card->geometry()));
    show();
    raise();
    watchPresses(true);
}

void TutorialFlyoutHost::clear()
{
    watchPresses(false);
    _card->hide();
    hide();
}

void TutorialFlyoutHost::watchPresses(bool watch)
{
    // rebuild() asks for this on each anchor poll, so an unchanged state leaves the filter alone.
    if (watch == _watchingPresses)
        return;
    _watchingPresses = watch;
    if (watch)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TutorialFlyoutHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            rebuild();
        }
        return false;
    }
    if (_watchingPresses && _controller && pressOutsideCard(watched, event))
        _controller->dismissVisible(true);  // the press goes on to what it hit
    return false;
}

bool TutorialFlyoutHost::pressOutsideCard(QObject* watched, QEvent* event) const
{
    // An application filter also sees events bound for objects that are not widgets, such as
    // windows; the type check makes the cast below valid.
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    if (target->window() != window() || target == _card || _card->isAncestorOf(target))
        return false;
    const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    // Compared with the overlay's full rectangle, not its mask, so a press elsewhere in the window
    // but beyond the area leaves the tip open.
    return QRect(mapToGlobal(QPoint(0, 0)), size()).contains(global);
}
