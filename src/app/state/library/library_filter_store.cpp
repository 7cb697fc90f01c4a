/*
 * Keeps the active tokens, search text, sort names and playlist scope in memory and mirrors the
 * tokens and sort names to the preference store. A setter edits the state, notifies, and then asks
 * write() for a pass; search text and scope only notify. write() counts the request and starts
 * drainWrites() unless one is already running, so the preference writes of two passes do not
 * interleave. load() comes first: until it has been given a store, changes stay in memory.
 */
#include "state/library/library_filter_store.h"

#include "platform/preference_store.h"
#include "state/library/filter_token.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"

#include <QPointer>

#include <algorithm>
#include <array>
#include <QCoroTask>

namespace {

const QString kLibraryFilterTag = QStringLiteral("library-filter");
const QString kInertToken = QStringLiteral("explicit");

bool belongsTo(const QString& token, const QString& axis)
{
    return FilterToken::split(token).axis == axis;
}

}  // namespace

bool LibraryFilterStore::isNoOp(const QString& token)
{
    return token == kInertToken;
}

// Restoring does not write, so tokens dropped here stay in the stored list until a later change
// writes the state.
void LibraryFilterStore::load(std::shared_ptr<PreferenceStore> preferences)
{
    _preferences = std::move(preferences);
    if (!_preferences)
        return;
    const std::optional<QStringList> stored = _preferences->getStringList(kActiveKey);
    _loaded = true;

    if (const std::optional<QString> legacy = _preferences->getString(kLegacySortKey)) {
        if (const std::optional<LibrarySort> sort = librarySortNamed(*legacy)) {
            if (*sort != _legacySort) {
                _legacySort = *sort;
                notifyChanged();
            }
        } else {
            AppLog::w(kLibraryFilterTag, QStringLiteral("ignoring unknown stored sort \"") + *legacy
                                + QStringLiteral("\" \u2014 falling back to the default order"));
        }
    }

    if (const std::optional<QString> querySort = _preferences->getString(kQuerySortKey))
        setAndNotify(_querySortName, *querySort);

    // No stored list leaves the current tokens alone, while a stored empty list replaces them.
    if (!stored)
        return;
    QStringList dropped;
    QStringList kept;
    for (const QString& token : *stored) {
        if (isNoOp(token))
            dropped.append(token);
        else if (!kept.contains(token))
            kept.append(token);
    }
    if (!dropped.isEmpty())
        AppLog::w(kLibraryFilterTag, QStringLiteral("dropping persisted filter(s) that cannot filter: ") + dropped.join(QStringLiteral(", ")));
    _active = kept;
    _filtersRestored = !_active.isEmpty();
    notifyChanged();
}

void LibraryFilterStore::toggleFilter(const QString& token)
{
    // An inert token that is already active can still be switched off; only switching it on is
    // refused.
    const bool wasActive = _active.contains(token);
    if (isNoOp(token) && !wasActive) {
        AppLog::w(kLibraryFilterTag, QStringLiteral("refusing to switch on inert filter \"") + token + u'"');
        return;
    }
    _filtersRestored = false;
    if (wasActive)
        _active.removeAll(token);
    else
        _active.append(token);
    notifyChanged();
    write();
}

void LibraryFilterStore::setAxisValues(const QString& axis, const QStringList& values)
{
    QStringList next;
    for (const QString& value : values) {
        const QString token = FilterToken::join(axis, value);
        if (!next.contains(token))
            next.append(token);
    }
    QStringList current;
    for (const QString& token : std::as_const(_active)) {
        if (belongsTo(token, axis))
            current.append(token);
    }
    // Compared as sets, so the same values in another order change nothing. With "genre:rock" and
    // "key" active, setting genre to pop gives "key", "genre:pop": the new tokens go to the end.
    if (QSet<QString>(current.cbegin(), current.cend()) == QSet<QString>(next.cbegin(), next.cend()))
        return;
    _filtersRestored = false;
    _active.removeIf([&axis](const QString& token) { return belongsTo(token, axis); });
    for (const QString& token : std::as_const(next)) {
        if (!_active.contains(token))
            _active.append(token);
    }
    notifyChanged();
    write();
}

QStringList LibraryFilterStore::valuesForAxis(const QString& axis) const
{
    QStringList values;
    for (const QString& token : _active) {
        const FilterToken split = FilterToken::split(token);
        // Trimming can make two tokens give one value, as "mood:sad" and "mood: sad" do.
        if (split.axis == axis && !values.contains(split.value))
            values.append(split.value);
    }
    return values;
}

QStringList LibraryFilterStore::activeAxes() const
{
    QStringList axes;
    for (const QString& token : _active) {
        const QString axis = FilterToken::split(token).axis;
        if (!axes.contains(axis))
            axes.append(axis);
    }
    std::sort(axes.begin(), axes.end());
    return axes;
}

void LibraryFilterStore::clear()
{
    // Reset even when there is nothing to clear.
    _filtersRestored = false;
    if (_active.isEmpty())
        return;
    _active.clear();
    notifyChanged();
    write();
}

void LibraryFilterStore::setSearchText(const QString& text)
{
    setAndNotify(_searchText, text);
}

void LibraryFilterStore::setQuerySortName(const QString& name)
{
    if (setAndNotify(_querySortName, name))
        write();
}

void LibraryFilterStore::setScopePlaylist(const std::optional<QString>& name, const std::optional<QSet<QString>>& clipIds)
{
    // Ids without a name are dropped before the comparison, so clearing an already clear scope
    // does not notify.
    const std::optional<QSet<QString>> ids = name ? clipIds : std::nullopt;
    if (name == _scopePlaylist && ids == _scopeClipIds)
        return;
    _scopePlaylist = name;
    _scopeClipIds = ids;
    notifyChanged();
}

void LibraryFilterStore::write()
{
    if (!_loaded || !_preferences)
        return;
    ++_pendingWrites;
    // A running drain sees the raised count on its next turn; a new one sets _writing before its
    // first wait, so a second call does not start another.
    if (!_writing)
        startDetached(drainWrites(), kLibraryFilterTag, QStringLiteral("writing the library filters"));
}

QCoro::Task<> LibraryFilterStore::drainWrites()
{
    QPointer<LibraryFilterStore> self(this);
    // Held here because this object may be destroyed during a wait; the current pass then goes on
    // with this pointer and the copied values.
    const std::shared_ptr<PreferenceStore> preferences = _preferences;
    _writing = true;
    while (self && self->_pendingWrites > 0) {
        // Taken off before the writing, so the count leaves out the pass under way. Three changes
        // during one pass lead to three more, each writing the state it finds when it starts.
        --self->_pendingWrites;
        // Read when the step runs, not when it was scheduled.
        const std::array<std::pair<QString, PreferenceValue>, 3> values = {{
            {kActiveKey, self->_active},
            {kLegacySortKey, librarySortName(self->_legacySort)},
            {kQuerySortKey, self->_querySortName},
        }};
        for (const auto& [key, value] : values) {
            // A failed write is neither retried nor reported; the writes after it still run.
            try {
                co_await preferences->write(key, value);
            } catch (...) {
            }
        }
    }
    if (self)
        self->_writing = false;
}
