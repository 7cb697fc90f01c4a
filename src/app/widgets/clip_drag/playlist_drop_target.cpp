#include "widgets/clip_drag/playlist_drop_target.h"

#include "tutorial/record_tutorial_gesture.h"

#include <QWidget>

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
    QPointer<PlaylistDropTarget> self(this);
    _dropping = true;
    const OnDrop onDrop = _onDrop;
    try {
        co_await onDrop(std::move(data));
    } catch (...) {
        if (self)
            self->_dropping = false;
        throw;
    }
    recordTutorialGesture(QStringLiteral("drag_add"));
    if (self)
        self->_dropping = false;
}
