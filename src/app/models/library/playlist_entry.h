#pragma once

#include <QList>
#include <QString>

#include <optional>

// One playlist as the engine lists it: its name and, when reported, where it
// came from ("operator", "demo", or the host's own).
struct PlaylistEntry {
    QString name;
    std::optional<QString> origin;

    bool operator==(const PlaylistEntry&) const = default;
};

using PlaylistEntries = QList<PlaylistEntry>;
