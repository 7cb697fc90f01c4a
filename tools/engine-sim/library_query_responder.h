#pragma once

#include <functional>

#include "engine_sim.h"
#include "synthetic_library.h"

#include <QtGlobal>

// Answers "query_clips" from a synthetic library. It applies the scope
// (catalogue, playlist or song list), the excluded songs, every text search
// that must match and the first field sort, pages the result and reports the
// totals, the store generation, counts and histogram facets and the scope
// diagnostics. Every other filter predicate is ignored.
class LibraryQueryResponder final {
public:
    using Frame = EngineSim::Frame;

    explicit LibraryQueryResponder(int librarySize);

    // Answers each "query_clips" of `sim`; a large answer goes in chunks
    // when the request accepts them. The responder must outlive the script.
    void serve(EngineSim& sim);
    // The reply to one "query" map.
    [[nodiscard]] Frame answer(const Frame& query) const;

    // The catalogue changed: later replies carry the next generation.
    void bumpStoreGeneration() { ++_storeGeneration; }
    [[nodiscard]] qint64 storeGeneration() const { return _storeGeneration; }
    [[nodiscard]] const SyntheticLibrary& library() const { return _library; }
    // Where a playlist's songs come from, in the playlist's order; without
    // one, from the songs' own playlist names.
    void setPlaylistMembers(std::function<QStringList(const QString& playlist)> members) { _playlistMembers = std::move(members); }

private:
    SyntheticLibrary _library;
    std::function<QStringList(const QString& playlist)> _playlistMembers;
    qint64 _storeGeneration = 1;
};
