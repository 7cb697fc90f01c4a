/*
 * Builds a stage and has the constructor enforce that exactly one of count and reason is present,
 * so code holding a stage can rely on it.
 */
#include "models/pool/pool_stage.h"

#include "utils/argument_error.h"

PoolStage::PoolStage(PoolStageId id, QString label, QString explanation, std::optional<qint64> count, PoolLane lane,
                     std::optional<QString> unknownReason, std::optional<QString> note, PoolStageKind kind)
    : _id(id)
    , _label(std::move(label))
    , _explanation(std::move(explanation))
    , _count(count)
    , _lane(lane)
    , _unknownReason(std::move(unknownReason))
    , _note(std::move(note))
    , _kind(kind)
{
    const QString reasonValue = _unknownReason.value_or(QStringLiteral("null"));
    // Only presence matters here: a count of 0 with an empty reason is refused as well.
    if (_count && _unknownReason)
        throw ArgumentError(QStringLiteral("unknownReason"), reasonValue,
                            QStringLiteral("PoolStage ") + poolStageIdText(_id)
                                + QStringLiteral(" has both a count and an unknownReason — pick one"));
    // An empty reason explains nothing, so it counts as none: without a count, "" throws and
    // "loading" passes.
    if (!_count && (!_unknownReason || _unknownReason->isEmpty()))
        throw ArgumentError(QStringLiteral("unknownReason"), reasonValue,
                            QStringLiteral("PoolStage ") + poolStageIdText(_id)
                                + QStringLiteral(" has no count and no unknownReason — an unexplained blank is "
                                                 "exactly the dishonesty this surface removes"));
}
