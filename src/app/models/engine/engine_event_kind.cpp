/*
 * Keeps the wire spelling and activity line of each kind in one table. Lookup by kind indexes the
 * table directly, while fromWire searches it by spelling; a compile-time check ties the row order
 * to the enumeration.
 */
#include "models/engine/engine_event_kind.h"

#include "utils/wire_name.h"

namespace {

struct KindRow {
    EngineEventKind value;
    QStringView spelling;
    QStringView activityLine;
};

// A new kind needs its row at its enumeration position and a larger array size. One added at the
// end must be matched by hand, since the check below walks the rows and not the enumeration.
constexpr std::array<KindRow, 8> kRows{{
    {EngineEventKind::queuedDropFulfilled, u"queued_drop_fulfilled", u"Queued drop played"},
    {EngineEventKind::queuedDropSkipped, u"queued_drop_skipped", u"Queued drop skipped"},
    {EngineEventKind::queuedDropExpired, u"queued_drop_expired", u"Queued drop expired"},
    {EngineEventKind::mashupVeto, u"mashup_veto", u"Pairing rejected"},
    {EngineEventKind::mashupSaveOverride, u"mashup_save_override", u"Pairing kept"},
    {EngineEventKind::saveRecording, u"save_recording", u"Recording saved"},
    {EngineEventKind::actionUnacked, u"action_unacked", u"Tap got no reply"},
    {EngineEventKind::actionLate, u"action_late", u"Tap reply was slow"},
}};

constexpr bool rowsFollowTheEnumeration()
{
    for (std::size_t index = 0; index < kRows.size(); ++index) {
        // Swapping the first two rows would put value 1 at index 0 and stop the build.
        if (std::size_t(kRows[index].value) != index)
            return false;
    }
    return true;
}
static_assert(rowsFollowTheEnumeration(), "rows are looked up by the kind's position");

const KindRow& rowOf(EngineEventKind kind)
{
    return kRows[std::size_t(kind)];
}

}  // namespace

QString EngineEventKinds::wireName(EngineEventKind kind)
{
    return rowOf(kind).spelling.toString();
}

std::optional<EngineEventKind> EngineEventKinds::fromWire(QStringView wire)
{
    return fromWireName(kRows, wire);
}

QString EngineEventKinds::activityLine(EngineEventKind kind)
{
    return rowOf(kind).activityLine.toString();
}
