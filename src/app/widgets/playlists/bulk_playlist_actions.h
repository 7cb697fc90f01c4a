#pragma once

#include "state/library/query_row_list.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>

#include <functional>

class OpenPlaylistController;
class PlaylistStore;
class QWidget;

// The two select-mode actions of the library list: hide the selected songs,
// and add them to a playlist. Each goes through the songs one at a time in
// list order, carries on past a failure and reports what it managed.
namespace BulkPlaylistActions {

// Sends `set_clip_hidden` for one song and answers whether it was hidden.
// `bulkHide` answers whether at least one song was hidden.
using HideOne = std::function<QCoro::Task<EngineResult<void>>(QString clipId)>;
[[nodiscard]] QCoro::Task<bool> bulkHide(QWidget* context, QueryRowList rows, HideOne hide, std::function<bool()> connected);

// Asks for the playlist and adds the songs; answers whether it changed.
[[nodiscard]] QCoro::Task<bool> bulkAddToPlaylist(QWidget* context, QueryRowList rows, PlaylistStore* store,
                                                  OpenPlaylistController* open);

}  // namespace BulkPlaylistActions
