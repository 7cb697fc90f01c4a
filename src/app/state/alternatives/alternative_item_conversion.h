#pragma once

#include "state/alternatives/alternative_item.h"

#include <QList>
#include <QString>

#include <functional>

class EngineFrame;
namespace simdjson::dom {
class object;
}

namespace AlternativeItems {

inline const QString kRejectedTitle = QStringLiteral("Rejected");
inline const QString kSameSongTitle = QStringLiteral("Next best, same song");
inline const QString kAlternativeTitle = QStringLiteral("Alternative");

// What a row's reject or restore does, given the part, the clip id and the segment index.
using VocalSegmentAction = std::function<void(qint64 compsegIndex, QString clipId, qint64 segmentIndex)>;

struct Actions {
    VocalSegmentAction reject;
    VocalSegmentAction restore;
};

// One entry of a get_segmentref_alternatives answer as a row. A row without
// a clip id or a segment index offers neither reject nor restore.
[[nodiscard]] AlternativeItem toAlternativeItem(simdjson::dom::object entry, qint64 compsegIndex, const Actions& actions);
// The answer's `alternatives` list (empty when absent); entries that are not objects are skipped.
[[nodiscard]] QList<AlternativeItem> fromReply(const EngineFrame& reply, qint64 compsegIndex, const Actions& actions);

}  // namespace AlternativeItems
