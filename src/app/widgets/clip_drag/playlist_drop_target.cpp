/*
 * Passes hover changes and drops from the drag session to the owner's callbacks, with `_dropping`
 * refusing further songs until the running drop is done.
 */
#include "widgets/clip_drag/playlist_drop_target.h"

#include <QWidget>
#include <QCoroTask>

PlaylistDropTarget::PlaylistDropTarget(QWidget* widget, OnDrop onDrop, OnHover onHover)
    : QObject(widget)
    , _widget(widget)
    , _onDrop(std::move(onDrop))
    , _onHover(std::move(onHover))
{
    registerTarget();
}

void PlaylistDropTarget::dragMoved(const QPoint&)
{
    if (_enabled && !_dropping)
        setHovering(true);
}

void PlaylistDropTarget::dragLeft()
{
    setHovering(false);
}

void PlaylistDropTarget::setHovering(bool hovering)
{
    // `dragMoved` comes with every pointer move, so the owner is told only of real changes.
    if (_hovering == hovering)
        return;
    _hovering = hovering;
    if (_onHover)
        _onHover(hovering);
}

QCoro::Task<> PlaylistDropTarget::dropped(ClipDragData data, QPoint)
{
    setHovering(false);
    if (!willAccept() || !_onDrop)
        co_return;
    // The local copy lives in the coroutine, so the callback and its captures survive if this
    // target is destroyed during the drop.
    const OnDrop onDrop = _onDrop;
    QCoro::Task<> operation = onDrop(std::move(data));
    const QPointer<QObject> owner(this);
    co_await runDrop(owner, &_dropping, std::move(operation));
}
