/*
 * Keeps two tutorial anchors on the first row of a list and enables them only while some of that
 * row can be seen. Both ask firstRowRect for their target, and an event filter on the viewport
 * re-evaluates them as it paints, shows, resizes or hides. This object is a child of the list.
 */
#include "widgets/library/first_song_row_anchors.h"

#include "tutorial/tutorial_anchor.h"

#include <QAbstractItemView>
#include <QEvent>

FirstSongRowAnchors::FirstSongRowAnchors(TutorialController* tips, QAbstractItemView* list)
    : QObject(list)
    , _list(list)
{
    QWidget* viewport = list->viewport();
    // Both tips point at the whole row: the drag starts anywhere on it, and so does the tap.
    const TutorialAnchor::RectOf firstRow = [this](const QRectF&) { return firstRowRect(); };
    _dragToAdd = new TutorialAnchor(tips, kDragToAdd, viewport, firstRow, false);
    _clipDetailTap = new TutorialAnchor(tips, kClipDetailTap, viewport, firstRow, false);
    // Kept until this goes, which outlives the viewport's last event.
    _dragToAdd->setParent(this);
    _clipDetailTap->setParent(this);
    // The viewport repaints whenever its rows change, scroll or resize.
    viewport->installEventFilter(this);
    // Sets the starting state without waiting for a viewport event.
    refresh();
}

std::optional<QRectF> FirstSongRowAnchors::firstRowRect() const
{
    QAbstractItemView* const view = list();
    if (!view || !view->model() || view->model()->rowCount() == 0)
        return std::nullopt;
    const QRect row = view->visualRect(view->model()->index(0, 0));
    // Clips the row to what is scrolled into view. A 60 px row at y = -45 leaves 15 px to point
    // at; at y = -60 nothing is left, so there is no target.
    const QRect inView = row.intersected(view->viewport()->rect());
    if (inView.isEmpty())
        return std::nullopt;
    return QRectF(inView);
}

bool FirstSongRowAnchors::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::Show:
    case QEvent::Resize:
        refresh();
        break;
    case QEvent::Hide:
        setRegistered(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FirstSongRowAnchors::refresh()
{
    QAbstractItemView* const view = list();
    setRegistered(view && view->viewport()->isVisible() && firstRowRect().has_value());
}

void FirstSongRowAnchors::setRegistered(bool registered)
{
    for (TutorialAnchor* anchor : {_dragToAdd, _clipDetailTap}) {
        // refresh runs on every paint, so the anchors are touched only when the state really
        // changes.
        if (anchor->isEnabled() != registered)
            anchor->setEnabled(registered);
    }
}

QAbstractItemView* FirstSongRowAnchors::list() const
{
    // Can be null, so callers check the result before using it.
    return qobject_cast<QAbstractItemView*>(_list.data());
}
