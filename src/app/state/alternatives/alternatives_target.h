#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

enum class AlternativesTargetKind { vocal, instrumental };

// What an alternatives list is about: one vocal (or the instrumental) of one part.
struct AlternativesTarget {
    qint64 compsegIndex = 0;
    AlternativesTargetKind kind = AlternativesTargetKind::vocal;
    // Which segment reference of the part, shown as the "mash".
    std::optional<qint64> segmentrefIndex;
    std::optional<QString> segrefId;
    // The song now in that place; may be empty.
    QString label;

    bool operator==(const AlternativesTarget&) const = default;
};
