#pragma once

#include "models/mix/compseg_overview_data.h"
#include "utils/json_dom_fwd.h"

#include <QList>
#include <QMap>

#include <optional>

// The whole-mix overview of a successful get_mix_overview reply. Sections
// that do not decode, and empty ones, are left out.
struct MixOverview {
    QList<CompsegOverviewData> compsegs;
    // By section index, the selected vocal mash indices; empty sections count too.
    QMap<qint64, QList<qint64>> selectedVocals;
    // Only an index into `compsegs`.
    std::optional<qint64> currentCompsegIndex;

    // None when the reply carries no `compsegs` list.
    static std::optional<MixOverview> fromReply(simdjson::dom::object reply);

    // A song's label from the reply's clip directory: "Artist — Title", else
    // its title or showable id, else "…".
    static QString clipLabel(const QString& clipId, std::optional<simdjson::dom::object> directory);
};
