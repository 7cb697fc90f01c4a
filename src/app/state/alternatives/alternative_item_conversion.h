#pragma once

#include "models/mix/segmentref_alternative.h"
#include "state/alternatives/alternative_item.h"

#include <QList>
#include <QString>

#include <functional>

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

// One alternative of a part as a row. A row without a clip id or a segment
// index offers neither reject nor restore.
[[nodiscard]] AlternativeItem toAlternativeItem(const SegmentrefAlternative& alternative, qint64 compsegIndex,
                                                const Actions& actions);
[[nodiscard]] QList<AlternativeItem> toAlternativeItems(const QList<SegmentrefAlternative>& alternatives,
                                                        qint64 compsegIndex, const Actions& actions);

}  // namespace AlternativeItems
