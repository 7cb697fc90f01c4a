#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The status of one pool collection ("main" or "vocals") as the mix status
// and the pool events gave it. The empty value has every optional field
// absent and every flag false.
struct PoolCollectionStatus {
    static inline const QString kMain = QStringLiteral("main");
    static inline const QString kVocals = QStringLiteral("vocals");
    // The two collections in the order they are always handled, with their labels.
    static inline const std::array<std::pair<QString, QString>, 2> kCollections{
        {{kMain, QStringLiteral("Main")}, {kVocals, QStringLiteral("Vocals")}}};

    std::optional<QStringList> playlistNames;
    std::optional<QStringList> unresolvedPlaylistNames;  // configured playlists the engine could not find
    std::optional<bool> poolLoaded;
    std::optional<qint64> clipCount;
    std::optional<qint64> hiddenExcluded;
    std::optional<qint64> instrumentalExcluded;
    // Whether the status block carried the key, even with no value.
    bool hasClipCount = false;
    bool hasHiddenExcluded = false;
    bool hasInstrumentalExcluded = false;
    bool rebuilding = false;
    std::optional<QString> rebuildId;

    [[nodiscard]] static bool isCollection(const QString& name) { return name == kMain || name == kVocals; }

    bool operator==(const PoolCollectionStatus&) const = default;
};
