#pragma once

#include <QWidget>

class AlbumArtImages;
class MixStore;

// What the request page shows while its first load runs: the now-playing
// banner, a disabled search field, the note "Loading songs from the host…"
// and four placeholder panels of twelve grey rows each, cut off at each
// panel's bottom edge.
class RequestLoadingSurface final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("requests-loading-surface");
    static inline const QString kSearchKey = QStringLiteral("requests-loading-search-placeholder");
    static inline const QString kNoteKey = QStringLiteral("requests-loading-note");
    static inline const QString kLoadingText = QStringLiteral("Loading songs from the host…");
    static inline const QString kLoadingDetail = QStringLiteral("This can take a few seconds for a big library.");
    static constexpr int kSkeletonRows = 12;

    // "requests-loading-skeleton-" + panel (0 to 3) + "-" + row (0 to 11).
    [[nodiscard]] static QString skeletonRowKey(int panel, int row);

    RequestLoadingSurface(MixStore* mix, AlbumArtImages* art, QWidget* parent = nullptr);
};
