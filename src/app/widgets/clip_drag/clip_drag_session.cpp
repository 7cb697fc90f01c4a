/*
 * Carries one song from the source that begins a drag to the target under the pointer. Targets are
 * held as raw pointers: they join through `registerTarget` and leave in their base destructor,
 * which also clears `_hovered`. Every change of hover goes through `hoverTo`, and `changed` is
 * emitted after the state it reports is in place.
 */
#include "widgets/clip_drag/clip_drag_session.h"

#include "tutorial/record_tutorial_gesture.h"
#include "utils/detached_task.h"
#include "widgets/clip_drag/clip_drop_target.h"

#include <QWidget>

#include <algorithm>
#include <QCoroTask>

ClipDropTarget::~ClipDropTarget()
{
    ClipDragSession::instance().removeTarget(this);
}

void ClipDropTarget::registerTarget()
{
    ClipDragSession::instance().addTarget(this);
}

QCoro::Task<> ClipDropTarget::runDrop(QPointer<QObject> owner, bool* dropping, QCoro::Task<> operation)
{
    *dropping = true;
    try {
        co_await std::move(operation);
    } catch (...) {
        // `dropping` points into the owner, which may be destroyed while the operation is awaited,
        // so the flag is written only while the owner lives.
        if (owner)
            *dropping = false;
        throw;
    }
    recordTutorialGesture(QStringLiteral("drag_add"));
    if (owner)
        *dropping = false;
}

ClipDragSession& ClipDragSession::instance()
{
    // Never deleted, so a target destroyed late in shutdown still has a session to leave.
    static ClipDragSession* session = new ClipDragSession();
    return *session;
}

void ClipDragSession::begin(ClipDragData data)
{
    hoverTo(nullptr, {});
    _data = std::move(data);
    _pointer.reset();
    emit changed();
}

void ClipDragSession::move(const QPoint& globalPos)
{
    if (!_data)
        return;
    _pointer = globalPos;
    hoverTo(targetAt(globalPos), globalPos);
    emit changed();
}

void ClipDragSession::end()
{
    hoverTo(nullptr, {});
    // Ending when nothing is carried emits no signal.
    if (!_data && !_pointer)
        return;
    _data.reset();
    _pointer.reset();
    emit changed();
}

void ClipDragSession::release(const QPoint& globalPos)
{
    if (!_data) {
        end();
        return;
    }
    // The song is copied and the target found before `end` empties `_data`. Listeners therefore
    // see the drag finished before the drop starts.
    const ClipDragData data = *_data;
    ClipDropTarget* target = targetAt(globalPos);
    hoverTo(nullptr, {});
    end();
    if (target && target->willAccept())
        startDetached(target->dropped(data, globalPos), QStringLiteral("playlists"), QStringLiteral("A song drop"));
}

void ClipDragSession::addTarget(ClipDropTarget* target)
{
    if (std::find(_targets.begin(), _targets.end(), target) == _targets.end())
        _targets.push_back(target);
}

void ClipDragSession::removeTarget(ClipDropTarget* target)
{
    std::erase(_targets, target);
    if (_hovered == target)
        _hovered = nullptr;
}

ClipDropTarget* ClipDragSession::targetAt(const QPoint& globalPos) const
{
    // When two hits overlap without being nested, the one registered first stays.
    ClipDropTarget* best = nullptr;
    for (ClipDropTarget* target : _targets) {
        QWidget* widget = target->targetWidget();
        if (!widget || !widget->isVisible() || !widget->rect().contains(widget->mapFromGlobal(globalPos)) || !target->willAcceptAt(globalPos))
            continue;
        // Nested targets: the one inside the other wins.
        if (!best || best->targetWidget()->isAncestorOf(widget))
            best = target;
    }
    return best;
}

void ClipDragSession::hoverTo(ClipDropTarget* target, const QPoint& globalPos)
{
    // `dragLeft` is sent once, on a change of target, while `dragMoved` is sent on every move.
    if (_hovered && _hovered != target)
        _hovered->dragLeft();
    _hovered = target;
    if (target)
        target->dragMoved(globalPos);
}
