/*
 * Turns a leftward drag on a list row into a removal, by filtering the mouse events of the list's
 * viewport. A left press records the row, its clip id and the starting point, moves past the
 * threshold start the swipe and stretch the band, and the release decides on the removal. Presses
 * and plain clicks are passed on to the list, while the events of a running swipe are consumed.
 */
#include "widgets/playlists/swipe_to_remove.h"

#include "constants/palette.h"
#include "widgets/clip_drag/clip_drag_session.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>

SwipeToRemove::SwipeToRemove(QAbstractItemView* list, ClipAt clipAt, Remove remove)
    : QObject(list)
    , _list(list)
    , _viewport(list->viewport())
    , _clipAt(std::move(clipAt))
    , _remove(std::move(remove))
    , _band(new QLabel(QStringLiteral("✕  "), list->viewport()))
{
    _band->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The band grows under the pointer, so it must let mouse events through to the viewport, where
    // the filter reads them.
    _band->setAttribute(Qt::WA_TransparentForMouseEvents);
    _band->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold;").arg(QColor::fromRgba(Palette::kFailure).name()));
    _band->hide();
    list->viewport()->installEventFilter(this);
}

void SwipeToRemove::setEnabled(bool enabled)
{
    _enabled = enabled;
    if (!enabled)
        reset();
}

void SwipeToRemove::reset()
{
    _row.reset();
    _clipId.reset();
    _swiping = false;
    _band->hide();
}

bool SwipeToRemove::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse events are read: others also come while the list is being torn down, when it must not be touched.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    QAbstractItemView* const view = list();
    if (!_enabled || !view || watched != _viewport)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        reset();
        const QModelIndex index = view->indexAt(mouse->position().toPoint());
        // The gesture was cleared just above, so another button or a press on empty space leaves
        // no row and later moves are ignored.
        if (mouse->button() != Qt::LeftButton || !index.isValid())
            return false;
        _row = index.row();
        _clipId = _clipAt ? _clipAt(index.row()) : std::nullopt;
        _down = mouse->position().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        if (!_row || !_clipId || ClipDragSession::instance().data())
            return false;  // a song carried by its handle is not swiped
        const QPoint delta = static_cast<QMouseEvent*>(event)->position().toPoint() - _down;
        // A vertical drag stays with the list: (-13, 5) starts a swipe, (-13, 13) does not. Once
        // started it stays one, even if the pointer returns.
        if (!_swiping && delta.x() < -kStartPx && std::abs(delta.y()) < std::abs(delta.x()))
            _swiping = true;
        if (!_swiping)
            return false;
        const QRect rect = view->visualRect(view->model()->index(*_row, 0));
        const int width = std::min(rect.width(), std::max(0, -delta.x()));
        _band->setObjectName(QStringLiteral("open_playlist_dismiss_") + *_clipId);
        // QRect::right() is the last pixel inside the row, hence the + 1: in a row 300 wide from x
        // 0, a width of 40 starts at 260.
        _band->setGeometry(rect.right() + 1 - width, rect.top(), width, rect.height());
        _band->show();
        _band->raise();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!_swiping) {
            reset();
            return false;
        }
        const QRect rect = view->visualRect(view->model()->index(*_row, 0));
        const int travelled = _down.x() - static_cast<QMouseEvent*>(event)->position().toPoint().x();
        // Copied out because reset() clears the id, and the callback should run with the gesture
        // already over.
        const QString clipId = *_clipId;
        reset();
        // Multiplying avoids a rounded third: a row 100 wide needs 34 pixels, since 33 * 3 is 99.
        if (travelled * 3 >= rect.width() && _remove)
            _remove(clipId);
        return true;  // a swipe is not a tap
    }
    default:
        return false;
    }
}

QAbstractItemView* SwipeToRemove::list() const
{
    return qobject_cast<QAbstractItemView*>(_list.data());
}
