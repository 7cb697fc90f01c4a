/*
 * Answers assistive technology about one song row by reading the painted list afresh, so the row
 * keeps only its list, its clip id and the ids of its parts. Text, place and children all go
 * through `reading()`, which gives none once the clip is out of view or the list is gone. Children
 * are made when first asked for, registered with QAccessible and looked up by part key from then
 * on.
 */
#include "widgets/library/song_row_accessible.h"

#include "widgets/library/song_row_part_accessible.h"

#include <QAbstractItemView>

SongRowAccessible::SongRowAccessible(QAbstractItemView* list, QString clipId)
    : _list(list)
    , _clipId(std::move(clipId))
{
}

SongRowAccessible::~SongRowAccessible()
{
    // The parts hold a plain pointer to this row, so they are unregistered and deleted before it
    // goes.
    for (const QAccessible::Id id : std::as_const(_parts))
        QAccessible::deleteAccessibleInterface(id);
}

std::optional<SongRowReading> SongRowAccessible::reading() const
{
    QAbstractItemView* const view = list();
    return view ? SongRowParts::read(*view, _clipId) : std::nullopt;
}

bool SongRowAccessible::isValid() const
{
    return reading().has_value();
}

QWindow* SongRowAccessible::window() const
{
    QAbstractItemView* const view = list();
    return view ? view->window()->windowHandle() : nullptr;
}

QAccessibleInterface* SongRowAccessible::parent() const
{
    QAbstractItemView* const view = list();
    return view ? QAccessible::queryAccessibleInterface(view) : nullptr;
}

// Asking twice for the same key gives the same object, so a client's reference to a part survives
// repaints. QAccessible owns the registered part; the hash keeps only its id.
QAccessibleInterface* SongRowAccessible::partOf(const QString& key) const
{
    if (const auto found = _parts.constFind(key); found != _parts.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto* part = new SongRowPartAccessible(this, key);
    _parts.insert(key, QAccessible::registerAccessibleInterface(part));
    return part;
}

QAccessibleInterface* SongRowAccessible::child(int index) const
{
    const std::optional<SongRowReading> now = reading();
    return now && index >= 0 && index < now->parts.size() ? partOf(now->parts.at(index).key) : nullptr;
}

int SongRowAccessible::childCount() const
{
    const std::optional<SongRowReading> now = reading();
    return now ? int(now->parts.size()) : 0;
}

int SongRowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const std::optional<SongRowReading> now = reading();
    // Looks only at parts already made and makes none: a child never handed out cannot be the one
    // asked about. The index is the part's place in the current reading.
    for (qsizetype i = 0; now && i < now->parts.size(); ++i) {
        if (const auto found = _parts.constFind(now->parts.at(i).key);
            found != _parts.constEnd() && QAccessible::accessibleInterface(*found) == child)
            return int(i);
    }
    return -1;
}

QAccessibleInterface* SongRowAccessible::childAt(int x, int y) const
{
    const std::optional<SongRowReading> now = reading();
    // The point is in screen coordinates, and the first part in reading order that holds it wins.
    // A point between parts gives null, even inside the row.
    for (qsizetype i = 0; now && i < now->parts.size(); ++i) {
        if (onScreen(now->parts.at(i).rect).contains(x, y))
            return partOf(now->parts.at(i).key);
    }
    return nullptr;
}

QString SongRowAccessible::text(QAccessible::Text kind) const
{
    const std::optional<SongRowReading> now = reading();
    if (!now)
        return {};
    switch (kind) {
    case QAccessible::Name:
        return now->label;
    case QAccessible::UserText:
        return now->key;
    default:
        return {};
    }
}

QRect SongRowAccessible::onScreen(const QRect& rect) const
{
    QAbstractItemView* const view = list();
    if (!view)
        return {};
    // Only the corner is mapped; the size stays. A part at (10, 60) in a viewport whose corner is
    // at (300, 200) on screen lands at (310, 260).
    return QRect(view->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

QRect SongRowAccessible::rect() const
{
    const std::optional<SongRowReading> now = reading();
    return now ? onScreen(now->rect) : QRect();
}

QAccessible::State SongRowAccessible::state() const
{
    QAccessible::State state;
    state.invisible = !isValid();
    state.selectable = true;
    return state;
}

void* SongRowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters: the action interface is the second base, at its own address, and the
    // caller gets an untyped pointer that can no longer be adjusted.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList SongRowAccessible::actionNames() const
{
    return isValid() ? QStringList{pressAction()} : QStringList();
}

void SongRowAccessible::doAction(const QString& action)
{
    if (action != pressAction())
        return;
    if (const std::optional<SongRowReading> now = reading(); now && now->press)
        now->press();
}

QAbstractItemView* SongRowAccessible::list() const
{
    return qobject_cast<QAbstractItemView*>(_list.data());
}
