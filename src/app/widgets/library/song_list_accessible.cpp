/*
 * Exposes painted rows as accessible children, created on demand and remembered by clip id. Each
 * child query first asks which rows are in view, which also discards the interfaces of rows that
 * left, so child indices count visible rows and not model rows.
 */
#include "widgets/library/song_list_accessible.h"

#include "widgets/library/song_list_view.h"
#include "widgets/library/song_row_accessible.h"
#include "widgets/library/song_row_part.h"

namespace {

// Qt offers other objects to this factory too; null tells it to look elsewhere. The name check is
// what makes the static_cast valid.
QAccessibleInterface* songListFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("SongListView") && object && object->isWidgetType())
        return new SongListAccessible(static_cast<SongListView*>(object));
    return nullptr;
}

}  // namespace

SongListAccessible::SongListAccessible(SongListView* list)
    : QAccessibleWidget(list, QAccessible::List)
{
}

SongListAccessible::~SongListAccessible()
{
    // The hash holds only ids; the interfaces sit in Qt's accessibility cache and would stay there
    // if the ids were simply dropped.
    for (const QAccessible::Id id : std::as_const(_rows))
        QAccessible::deleteAccessibleInterface(id);
}

void SongListAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(songListFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Const, yet it has an effect: interfaces of clips that left the view are deleted, so a pointer
// from rowOf() may dangle after the next call.
QStringList SongListAccessible::clipIdsInView() const
{
    const QStringList ids = SongRowParts::clipIdsInView(*static_cast<SongListView*>(widget()));
    // Rows scrolled out of view are let go.
    for (auto it = _rows.begin(); it != _rows.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        QAccessible::deleteAccessibleInterface(it.value());
        it = _rows.erase(it);
    }
    return ids;
}

QAccessibleInterface* SongListAccessible::rowOf(const QString& clipId) const
{
    if (const auto found = _rows.constFind(clipId); found != _rows.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto* row = new SongRowAccessible(static_cast<SongListView*>(widget()), clipId);
    _rows.insert(clipId, QAccessible::registerAccessibleInterface(row));
    return row;
}

int SongListAccessible::childCount() const
{
    return int(clipIdsInView().size());
}

QAccessibleInterface* SongListAccessible::child(int index) const
{
    const QStringList ids = clipIdsInView();
    return index >= 0 && index < ids.size() ? rowOf(ids.at(index)) : nullptr;
}

int SongListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Looks rows up without creating them, since a row that was never handed out cannot be the
    // child asked about.
    const QStringList ids = clipIdsInView();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (const auto found = _rows.constFind(ids.at(i));
            found != _rows.constEnd() && QAccessible::accessibleInterface(*found) == child)
            return int(i);
    }
    return -1;
}

QAccessibleInterface* SongListAccessible::childAt(int x, int y) const
{
    const QStringList ids = clipIdsInView();
    for (const QString& id : ids) {
        QAccessibleInterface* row = rowOf(id);
        // Qt passes x and y in screen coordinates, so the row's rectangle has to be in them too.
        if (row->rect().contains(x, y))
            return row;
    }
    return nullptr;
}
