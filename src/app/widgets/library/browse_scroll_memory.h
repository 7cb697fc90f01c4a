#pragma once

#include <QHash>
#include <QString>

// The scroll positions of the song lists of one page, by list key
// ("browse_scroll_all_songs", "browse_scroll_playlist_" + name, …).
class BrowseScrollMemory final {
public:
    void remember(const QString& key, int position) { _positions.insert(key, position); }
    [[nodiscard]] int recall(const QString& key) const { return _positions.value(key, 0); }

private:
    QHash<QString, int> _positions;
};
