/*
 * Turns a list's scope into a query scope, passing the excluded songs along either way.
 */
#include "widgets/library/browse_scope.h"

#include "models/library_query/query_scope.h"

QueryScope BrowseScope::toQueryScope() const
{
    return playlistName ? QueryScope::playlist(*playlistName, excludeClipIds) : QueryScope::catalog(excludeClipIds);
}
