/*
 * Presents one part of a song row, remembering only the row and the part's key. Each question
 * about its content takes a new reading from the row and picks the part with that key. When the
 * key is absent, as when leaving select mode replaces the checkbox with the dot, the part is
 * invalid, has no text and offers no actions.
 */
#include "widgets/library/song_row_part_accessible.h"

#include "widgets/library/song_row_accessible.h"

SongRowPartAccessible::SongRowPartAccessible(const SongRowAccessible* row, QString key)
    : _row(row)
    , _key(std::move(key))
{
}

std::optional<SongRowPart> SongRowPartAccessible::part() const
{
    const std::optional<SongRowReading> now = _row->reading();
    if (!now)
        return std::nullopt;
    for (const SongRowPart& part : now->parts) {
        if (part.key == _key)
            return part;
    }
    return std::nullopt;
}

bool SongRowPartAccessible::isValid() const
{
    return part().has_value();
}

QWindow* SongRowPartAccessible::window() const
{
    return _row->window();
}

QAccessibleInterface* SongRowPartAccessible::parent() const
{
    // Qt wants a non-const pointer here, while the row is held as const because it makes its parts
    // in a const method.
    return const_cast<SongRowAccessible*>(_row);
}

QString SongRowPartAccessible::text(QAccessible::Text kind) const
{
    const std::optional<SongRowPart> now = part();
    if (!now)
        return {};
    switch (kind) {
    case QAccessible::Name:
        return now->name;
    case QAccessible::Description:
        return now->description;
    case QAccessible::UserText:
        return now->key;
    default:
        return {};
    }
}

QRect SongRowPartAccessible::rect() const
{
    const std::optional<SongRowPart> now = part();
    return now ? _row->onScreen(now->rect) : QRect();
}

QAccessible::Role SongRowPartAccessible::role() const
{
    const std::optional<SongRowPart> now = part();
    return now ? now->role : QAccessible::NoRole;
}

QAccessible::State SongRowPartAccessible::state() const
{
    QAccessible::State state;
    const std::optional<SongRowPart> now = part();
    state.invisible = !now;
    if (now) {
        state.disabled = !now->enabled;
        // Only a part with a `checked` value is checkable, so an unticked checkbox reports
        // checkable but not checked, and a button reports neither.
        state.checkable = now->checked.has_value();
        state.checked = now->checked.value_or(false);
    }
    return state;
}

void* SongRowPartAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList SongRowPartAccessible::actionNames() const
{
    const std::optional<SongRowPart> now = part();
    if (!now || !now->press || !now->enabled)
        return {};
    // This tests whether `checked` holds a value, not what it is: an unticked checkbox holds false
    // and still offers toggle.
    return {now->checked ? toggleAction() : pressAction()};
}

void SongRowPartAccessible::doAction(const QString& action)
{
    const std::optional<SongRowPart> now = part();
    // The action must be one offered now, so the checkbox answers only to toggle and a button only
    // to press; a disabled part ignores both.
    if (now && now->press && now->enabled && actionNames().contains(action))
        now->press();
}
