/*
 * Connects a widget to the clip drag: the owner's rule decides which songs are taken, and hover
 * changes and accepted drops go back through callbacks.
 */
#include "widgets/requests/clip_list_drop_target.h"

#include "widgets/clip_drag/clip_drag_session.h"

#include <QCoroTask>
#include <QWidget>

ClipListDropTarget::ClipListDropTarget(QWidget* widget, OnHover onHover)
    : QObject(widget)
    , _widget(widget)
    , _onHover(std::move(onHover))
{
    registerTarget();
}

void ClipListDropTarget::setRule(CanAccept canAccept, OnAccept onAccept)
{
    _canAccept = std::move(canAccept);
    _onAccept = std::move(onAccept);
    // Taking the rule away in the middle of a drag must also end the hover, or the panel would
    // keep its accent.
    if (!_canAccept)
        setHovering(false);
}

bool ClipListDropTarget::willAcceptAt(const QPoint&) const
{
    const std::optional<ClipDragData>& carried = ClipDragSession::instance().data();
    return _canAccept && carried && _canAccept(carried->clipId);
}

void ClipListDropTarget::dragMoved(const QPoint& globalPos)
{
    setHovering(willAcceptAt(globalPos));
}

void ClipListDropTarget::dragLeft()
{
    setHovering(false);
}

void ClipListDropTarget::setHovering(bool hovering)
{
    // dragMoved() comes here with each move, so the callback runs only when the state flips.
    if (_hovering == hovering)
        return;
    _hovering = hovering;
    if (_onHover)
        _onHover(hovering);
}

QCoro::Task<> ClipListDropTarget::dropped(ClipDragData data, QPoint)
{
    // Cleared before the checks, so that a refused drop ends the hover too.
    setHovering(false);
    // The rule may have changed since the song was picked up.
    if (!_canAccept || !_canAccept(data.clipId) || !_onAccept)
        co_return;
    _onAccept(data.clipId);
    co_return;
}
