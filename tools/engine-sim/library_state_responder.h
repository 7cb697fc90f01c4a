#pragma once

#include "engine_sim.h"
#include "synthetic_library.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// Answers the library and playlist requests from a synthetic library: the
// resident library with features, readiness, the catalogue manifest, the
// processing posture, stopping and hand-starting preparation, lyric
// rebuilds, and a few playlists (the library's two
// plus one of the host's own) with their edits and the two lanes.
class LibraryStateResponder final {
public:
    using Frame = EngineSim::Frame;

    explicit LibraryStateResponder(int librarySize);

    // Answers each of these requests of `sim`; the responder must outlive the scripts.
    void serve(EngineSim& sim);

    [[nodiscard]] QStringList members(const QString& playlist) const;

private:
    struct Playlist {
        QStringList clipIds;
        std::optional<QString> origin;
    };

    [[nodiscard]] Frame libraryReply() const;
    [[nodiscard]] Frame readinessReply() const;
    [[nodiscard]] Frame playlistsReply() const;
    [[nodiscard]] Frame countsReply() const;
    [[nodiscard]] Frame edit(const Frame& request);
    [[nodiscard]] Frame setPlaylists(const Frame& request);
    [[nodiscard]] Frame themedFill(const Frame& request);

    SyntheticLibrary _library;
    std::map<QString, Playlist> _playlists;
    QStringList _order;
    std::map<QString, QStringList> _lanes;
    int _rebuildCount = 0;
};
