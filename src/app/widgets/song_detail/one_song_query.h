#pragma once

#include "services/engine_link/engine_request.h"

#include <QCoroFwd>
#include <QString>
#include <QStringList>

#include <optional>

struct QueryClipRow;

// The one-row library query of a single song, asking for `fields`.
namespace OneSongQuery {

[[nodiscard]] QCoro::Task<EngineFrame> fetch(EngineRequest request, QString clipId, QStringList fields);
// The reply's first row when "status" is "ok" and it decodes; none otherwise.
[[nodiscard]] std::optional<QueryClipRow> firstRow(const EngineFrame& reply);

}  // namespace OneSongQuery
