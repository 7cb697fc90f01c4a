/*
 * Turns each `changed` of the drag session into a scroll speed for one list. The viewport's edges
 * and the pointer's height go through `EdgeScroll::velocity` to the `EdgeAutoScroller`, which
 * keeps scrolling between pointer moves.
 */
#include "widgets/clip_drag/drag_scroll_region.h"

#include "platform/animation_frame_ticker.h"
#include "widgets/clip_drag/clip_drag_session.h"
#include "widgets/clip_drag/edge_auto_scroller.h"
#include "widgets/clip_drag/edge_scroll.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

DragScrollRegion::DragScrollRegion(QAbstractScrollArea* list, std::unique_ptr<FrameTicker> ticker)
    : QObject(list)
    , _list(list)
    , _scroller(std::make_unique<EdgeAutoScroller>(list->verticalScrollBar(),
                                                   ticker ? std::move(ticker) : std::make_unique<AnimationFrameTicker>()))
{
    connect(&ClipDragSession::instance(), &ClipDragSession::changed, this, &DragScrollRegion::onDragChanged);
}

DragScrollRegion::~DragScrollRegion() = default;

void DragScrollRegion::onDragChanged()
{
    const ClipDragSession& session = ClipDragSession::instance();
    QWidget* box = _list ? _list->viewport() : nullptr;
    // The session has no pointer between `begin` and the first move, nor after `end`, so the end
    // of a drag stops the scrolling here.
    if (!box || !box->isVisible() || !session.pointer() || box->height() <= 0) {
        _scroller->stop();
        return;
    }
    const int top = box->mapToGlobal(QPoint(0, 0)).y();
    _scroller->drive(EdgeScroll::velocity(top, top + box->height(), session.pointer()->y()));
}
