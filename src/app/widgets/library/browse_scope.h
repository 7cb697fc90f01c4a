#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QueryScope;

// What a song list shows: the whole catalogue or one playlist, less some songs.
struct BrowseScope {
    std::optional<QString> playlistName;  // none: the catalogue
    QStringList excludeClipIds;

    [[nodiscard]] QueryScope toQueryScope() const;
    bool operator==(const BrowseScope&) const = default;
};
