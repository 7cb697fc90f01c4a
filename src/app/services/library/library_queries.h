#pragma once

#include "models/clip/query_clip_row.h"
#include "services/engine_link/engine_request.h"
#include "services/library/query_clips_request.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QString>
#include <QStringList>

class ClipQuery;

// The library's song queries through one engine link, as typed results: the
// pages a song list shows, the songs a query matches, one song's row, and the
// hide of one song that the list's bulk action sends. An empty one is bound
// to no link; it is false and its calls are not to be made.
class LibraryQueries final {
public:
    LibraryQueries() = default;
    explicit LibraryQueries(EngineRequest request) : _request(std::move(request)) {}

    [[nodiscard]] explicit operator bool() const { return bool(_request); }

    // The pages of a song list, as its store fetches them.
    [[nodiscard]] QueryClipsFetch pages() const { return queryClipsThrough(_request); }
    // The "total_matched" of an "ok" answer, read alone: a page of no rows
    // need not carry a row list. Any other answer is a refusal.
    [[nodiscard]] QCoro::Task<EngineResult<qint64>> matchCount(ClipQuery query) const;
    // The "clip_id" of each row the query matches on its page.
    [[nodiscard]] QCoro::Task<EngineResult<QStringList>> clipIds(ClipQuery query) const;
    // The first row of a one-song query asking for `fields`.
    [[nodiscard]] QCoro::Task<EngineResult<QueryClipRow>> oneSong(QString clipId, QStringList fields) const;
    // Hides the song; done once the engine acknowledged it.
    [[nodiscard]] QCoro::Task<EngineResult<void>> hide(QString clipId) const;

private:
    EngineRequest _request;
};
