/*
 * Turns a pointer position into an insert position in the list. `spotAt` finds the row and its
 * slot; `dragMoved` shows that slot with the line, and `dropped` works it out afresh from the
 * release point and hands it to `_onInsert`.
 */
#include "widgets/clip_drag/track_insert_target.h"

#include "constants/palette.h"

#include <QAbstractItemView>
#include <QPalette>

#include <cmath>
#include <QCoroTask>

TrackInsertTarget::TrackInsertTarget(QAbstractItemView* list, OnInsert onInsert)
    : QObject(list)
    , _list(list)
    , _onInsert(std::move(onInsert))
    , _line(new QWidget(list->viewport()))
{
    // The line lies over the rows, so it must let pointer events through to them.
    _line->setAttribute(Qt::WA_TransparentForMouseEvents);
    _line->setAutoFillBackground(true);
    QPalette palette = _line->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(Palette::kAccent));
    _line->setPalette(palette);
    _line->hide();
    registerTarget();
}

std::optional<int> TrackInsertTarget::slotFor(int index, double rowHeight, double y)
{
    // Written as a negation so that NaN is refused too.
    if (!(rowHeight > 0))
        return std::nullopt;
    // In row 3 of height 40, y = 19 gives 3 and y = 20 gives 4.
    return y < rowHeight / 2 ? index : index + 1;
}

void TrackInsertTarget::setEnabled(bool enabled)
{
    _enabled = enabled;
    // A line already on show would otherwise stay, since `dragMoved` does nothing while disabled.
    if (!enabled)
        showLine(std::nullopt);
}

QWidget* TrackInsertTarget::targetWidget() const
{
    QAbstractItemView* const view = list();
    return view ? view->viewport() : nullptr;
}

std::optional<TrackInsertTarget::Spot> TrackInsertTarget::spotAt(const QPoint& globalPos) const
{
    QAbstractItemView* const view = list();
    if (!view)
        return std::nullopt;
    const QPoint local = view->viewport()->mapFromGlobal(globalPos);
    const QModelIndex index = view->indexAt(local);
    if (!index.isValid())
        return std::nullopt;
    const QRect rect = view->visualRect(index);
    return Spot{index.row(), slotFor(index.row(), rect.height(), local.y() - rect.top())};
}

void TrackInsertTarget::showLine(std::optional<Spot> spot)
{
    const std::optional<int> slot = spot ? spot->slot : std::nullopt;
    QAbstractItemView* const view = list();
    if (!slot || !view) {
        _slot.reset();
        _line->hide();
        return;
    }
    _slot = slot;
    const QRect rect = view->visualRect(view->model()->index(spot->index, 0));
    const int height = int(std::ceil(kLineHeight));
    // The height 2.5 is rounded up to 3, and the line stays inside its row. `QRect::bottom` is the
    // last pixel of the row, so for a row covering 40 to 79 the lower line starts at 77.
    const int y = *slot == spot->index ? rect.top() : rect.bottom() + 1 - height;
    _line->setObjectName(QStringLiteral("track_insert_line_%1_%2").arg(spot->index).arg(*slot));
    _line->setGeometry(0, y, view->viewport()->width(), height);
    _line->show();
    _line->raise();
}

void TrackInsertTarget::dragMoved(const QPoint& globalPos)
{
    if (_enabled && !_dropping)
        showLine(spotAt(globalPos));
}

void TrackInsertTarget::dragLeft()
{
    showLine(std::nullopt);
}

QCoro::Task<> TrackInsertTarget::dropped(ClipDragData data, QPoint globalPos)
{
    const std::optional<Spot> spot = spotAt(globalPos);
    showLine(std::nullopt);
    if (!willAccept() || !_onInsert)
        co_return;
    QAbstractItemView* const view = list();
    // A row without a slot gives its own index. A release below the last row gives the row count,
    // so the song goes to the end, and a list that is gone gives 0.
    const int position = spot ? spot->slot.value_or(spot->index) : (view ? view->model()->rowCount() : 0);
    // Copied into the coroutine so that the callback outlives this target if the list goes away
    // during the drop.
    const OnInsert onInsert = _onInsert;
    QCoro::Task<> operation = onInsert(std::move(data), position);
    const QPointer<QObject> owner(this);
    co_await runDrop(owner, &_dropping, std::move(operation));
}

QAbstractItemView* TrackInsertTarget::list() const
{
    return qobject_cast<QAbstractItemView*>(_list.data());
}
