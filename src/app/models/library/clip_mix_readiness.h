#pragma once

#include "utils/json_dom_fwd.h"

#include <QList>
#include <QString>

// Whether one song of the library is ready to mix, from a library row.
struct ClipMixReadiness {
    QString clipId;
    bool mixReady = false;

    // The rows that carry a non-empty "clip_id" text and an "is_mix_ready"
    // flag, in order; other rows are left out.
    static QList<ClipMixReadiness> fromRows(simdjson::dom::array rows);
    bool operator==(const ClipMixReadiness&) const = default;
};
