#pragma once

#include "models/clip/completion_cloud_pending.h"
#include "models/clip/completion_not_before.h"
#include "models/clip/completion_steering.h"
#include "models/clip/completion_stems.h"
#include "models/clip/completion_transcript.h"
#include "utils/json_dom_fwd.h"
#include "utils/json_writer.h"

#include <QString>
#include <QStringList>

#include <optional>

// What a song still needs before it is fully prepared, who owes it, and a
// pending online preparation. A record the engine sent malformed becomes an
// error state naming the first part at fault, never a half-read record.
struct ClipCompletion final {
    // None for an absent or null value; otherwise a record or an error state.
    static std::optional<ClipCompletion> fromWire(std::optional<simdjson::dom::element> value);
    static ClipCompletion errorState(QString message);

    // {"error": message} for an error state; otherwise the full record.
    [[nodiscard]] OrderedJson toWire() const;
    [[nodiscard]] bool needsRow(const QString& rowId) const { return needs.contains(rowId); }
    [[nodiscard]] bool isError() const { return error.has_value(); }

    std::optional<QString> error;
    QString tier;
    CompletionStems stems;
    bool features = false;
    CompletionTranscript transcript;
    QString vocalLinesSource;
    CompletionSteering steering;
    QStringList needs;
    QString owedBy;
    CompletionNotBefore notBefore;
    std::optional<CompletionCloudPending> cloudPending;
    bool analysisUpgradeAvailable = false;

    bool operator==(const ClipCompletion&) const = default;
};
