/*
 * Maps each sort to its stored name and back; the reverse lookup runs the forward mapping over a
 * table, so the two directions cannot disagree.
 */
#include "state/library/library_sort.h"

#include <array>

namespace {

// A new sort needs an entry here as well as a case below, or its name is written but not
// recognised when read back.
constexpr std::array kSorts = {LibrarySort::defaultOrder, LibrarySort::titleAsc, LibrarySort::titleDesc,
                               LibrarySort::artistAsc, LibrarySort::artistDesc};

}  // namespace

QString librarySortName(LibrarySort sort)
{
    switch (sort) {
    case LibrarySort::defaultOrder: return QStringLiteral("defaultOrder");
    case LibrarySort::titleAsc: return QStringLiteral("titleAsc");
    case LibrarySort::titleDesc: return QStringLiteral("titleDesc");
    case LibrarySort::artistAsc: return QStringLiteral("artistAsc");
    case LibrarySort::artistDesc: return QStringLiteral("artistDesc");
    }
    return QStringLiteral("defaultOrder");
}

std::optional<LibrarySort> librarySortNamed(const QString& name)
{
    for (const LibrarySort sort : kSorts) {
        if (librarySortName(sort) == name)
            return sort;
    }
    return std::nullopt;
}
