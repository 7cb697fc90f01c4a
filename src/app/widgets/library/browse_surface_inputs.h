/*
 * A plain bundle that an owner fills in and hands to a browse surface: data, callbacks, texts and
 * display flags, with no behaviour of its own. The store and the two widgets are held by QPointer,
 * so the bundle does not own them and they read as null once destroyed.
 */
#pragma once

#include "state/library/query_library_store.h"
#include "state/library/query_row_list.h"
#include "state/library/query_sort_axis.h"
#include "widgets/library/browse_bulk_action.h"
#include "widgets/library/browse_scope.h"
#include "widgets/library/clip_row_tile.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class RankSort;

// What the owner of a browse surface sets on it at each rebuild.
struct BrowseSurfaceInputs {
    BrowseScope scope;
    QPointer<QueryLibraryStore> store;  // null: the application-wide store
    std::optional<QString> scrollKey;
    std::function<void(const QueryRowPtr& row)> onRowTap;
    ClipRowTile::ControlsOf rowTrailing;
    std::function<void(const QString& key, const QueryRowPtr& row)> onRowControl;
    QList<BrowseBulkAction> bulkActions;
    QList<QuerySortAxis> sortAxes;
    // Shared ownership also lets RankSort stay a forward declaration here.
    std::shared_ptr<const RankSort> bestMatchSort;
    QString searchHint;
    QString emptyText;
    QPointer<QWidget> mixControls;
    QPointer<QWidget> lyricsRetryBar;
    bool hideChips = false;
    bool showSearch = true;
    bool showSort = true;
    bool hideHiddenSongs = true;
};
