#pragma once

#include "models/clip/query_clip_row.h"
#include "services/engine_link/engine_request.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QString>
#include <QStringList>

// The one-row library query of a single song, asking for `fields`.
namespace OneSongQuery {

// The reply's first row. A reply whose "status" is not "ok" is a refusal
// carrying its "code" (as text, whatever its type) and "status"; an "ok"
// reply without a first row that decodes is malformed at "rows[0]".
[[nodiscard]] QCoro::Task<EngineResult<QueryClipRow>> fetch(EngineRequest request, QString clipId, QStringList fields);

}  // namespace OneSongQuery
