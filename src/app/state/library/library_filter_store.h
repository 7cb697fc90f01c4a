#pragma once

#include "state/change_notifier.h"
#include "state/library/library_sort.h"

#include <QCoroFwd>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class PreferenceStore;

// What the song lists are narrowed and ordered by: the active filter tokens
// (an ordered set), the search text, the chosen sort preset, the older sort
// preference and the playlist scope. The application-wide instance is
// restored by `load` and writes the tokens and both sort names back after
// every change; a store that was never loaded never writes.
class LibraryFilterStore final : public ChangeNotifier {
    Q_OBJECT

public:
    static inline const QString kActiveKey = QStringLiteral("cycle32_library_filter_active");
    static inline const QString kLegacySortKey = QStringLiteral("library_sort_order");
    static inline const QString kQuerySortKey = QStringLiteral("library_query_sort_order");

    using ChangeNotifier::ChangeNotifier;

    // True for the token that can never filter anything ("explicit").
    [[nodiscard]] static bool isNoOp(const QString& token);

    // Restores the state from `preferences` and keeps them for later writes.
    void load(std::shared_ptr<PreferenceStore> preferences);

    [[nodiscard]] QStringList active() const { return _active; }
    [[nodiscard]] bool isActive(const QString& token) const { return _active.contains(token); }
    [[nodiscard]] const QString& searchText() const { return _searchText; }
    [[nodiscard]] const QString& querySortName() const { return _querySortName; }
    [[nodiscard]] LibrarySort legacySort() const { return _legacySort; }
    [[nodiscard]] const std::optional<QString>& scopePlaylist() const { return _scopePlaylist; }
    [[nodiscard]] const std::optional<QSet<QString>>& scopeClipIds() const { return _scopeClipIds; }
    [[nodiscard]] bool filtersRestored() const { return _filtersRestored; }
    [[nodiscard]] bool loaded() const { return _loaded; }

    void toggleFilter(const QString& token);
    // Replaces every token of `axis` by one token per value, in that order.
    void setAxisValues(const QString& axis, const QStringList& values);
    void clearAxis(const QString& axis) { setAxisValues(axis, {}); }
    // The values of `axis`: empty for its bare token, the text after the colon for the others.
    [[nodiscard]] QStringList valuesForAxis(const QString& axis) const;
    [[nodiscard]] bool axisIsActive(const QString& axis) const { return !valuesForAxis(axis).isEmpty(); }
    // The distinct axes of the active tokens, sorted by text.
    [[nodiscard]] QStringList activeAxes() const;
    // Switches every filter off; search text and scope stay.
    void clear();

    void setSearchText(const QString& text);
    void setQuerySortName(const QString& name);
    // `clipIds` only count for the scope banner; they are dropped with the name.
    void setScopePlaylist(const std::optional<QString>& name, const std::optional<QSet<QString>>& clipIds = std::nullopt);
    void clearScope() { setScopePlaylist(std::nullopt); }

    // The preference writes still to run (tests and shutdown).
    [[nodiscard]] int pendingWrites() const { return _pendingWrites; }

private:
    // Schedules one write of the whole state once the store is loaded.
    void write();
    // Runs the scheduled writes one after another, each with the state of its own moment.
    QCoro::Task<void> drainWrites();

    QStringList _active;
    QString _searchText;
    QString _querySortName = QStringLiteral("recentlyAdded");
    LibrarySort _legacySort = LibrarySort::defaultOrder;
    std::optional<QString> _scopePlaylist;
    std::optional<QSet<QString>> _scopeClipIds;
    bool _filtersRestored = false;
    bool _loaded = false;

    std::shared_ptr<PreferenceStore> _preferences;
    int _pendingWrites = 0;
    bool _writing = false;
};
