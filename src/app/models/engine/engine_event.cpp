/*
 * Holds one log entry and derives its activity line, text form, equality and hash. Equality and
 * hash both take in whether the time is UTC, besides the instant, so they have to change together.
 */
#include "models/engine/engine_event.h"

#include "generated/product_copy.h"

#include <QHash>

namespace {

// ISO 8601 with milliseconds; "Z" only for UTC, as the time was given.
QString isoText(const QDateTime& time)
{
    if (time.timeSpec() == Qt::UTC)
        return time.toString(Qt::ISODateWithMs);
    // This pattern writes no zone or offset.
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

}  // namespace

EngineEvent::EngineEvent(EngineEventKind kind, QDateTime timestamp, QString summary, std::optional<QString> detail)
    : _kind(kind)
    , _timestamp(std::move(timestamp))
    , _summary(std::move(summary))
    , _detail(std::move(detail))
{
}

std::optional<QString> EngineEvent::activityLine() const
{
    // Tested before the kind, whose ordinary line would otherwise be shown for the marker.
    if (_summary == kTapTelemetrySuppressed)
        return std::nullopt;
    if (_kind == EngineEventKind::saveRecording && !_summary.isEmpty())
        return ProductCopy::engineEventRecordingSavedNamed(_summary);
    return EngineEventKinds::activityLine(_kind);
}

QString EngineEvent::toString() const
{
    return QStringLiteral("EngineEvent(") + EngineEventKinds::wireName(_kind) + QStringLiteral(", ")
        + isoText(_timestamp) + QStringLiteral(", summary=") + _summary + QStringLiteral(", detail=")
        + _detail.value_or(QStringLiteral("null")) + QStringLiteral(")");
}

bool EngineEvent::operator==(const EngineEvent& other) const
{
    // QDateTime compares instants, so a UTC time and the same moment in local time would be equal
    // without the second test.
    return _kind == other._kind && _timestamp == other._timestamp
        && (_timestamp.timeSpec() == Qt::UTC) == (other._timestamp.timeSpec() == Qt::UTC)
        && _summary == other._summary && _detail == other._detail;
}

size_t qHash(const EngineEvent& event, size_t seed)
{
    // The last value tells a missing detail from an empty one, since both add an empty string
    // before it.
    return qHashMulti(seed, int(event.kind()), event.timestamp().toMSecsSinceEpoch(),
                      event.timestamp().timeSpec() == Qt::UTC, event.summary(), event.detail().value_or(QString()),
                      event.detail().has_value());
}
