/*
 * Checks the mapping between event kinds and their wire names, and the text and equality of the
 * events built from them. One table of kinds drives both the name checks and the activity lines.
 * An event's line comes from its summary where that matters and otherwise from its kind, and a
 * special marker as summary suppresses it.
 */
#include "models/engine/engine_event.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// A fixed UTC moment with 250 milliseconds, so the text form has a fraction and a Z to show.
const QDateTime kNoonUtc = QDateTime(QDate(2024, 3, 5), QTime(12, 0, 1, 250), Qt::UTC);

struct KindRow {
    EngineEventKind kind;
    const char* wire;
    const char* activityLine;
};

// The loops below see just the kinds listed here, so a new kind goes untested until it has an
// entry.
constexpr KindRow kKinds[] = {
    {EngineEventKind::queuedDropFulfilled, "queued_drop_fulfilled", "Queued drop played"},
    {EngineEventKind::queuedDropSkipped, "queued_drop_skipped", "Queued drop skipped"},
    {EngineEventKind::queuedDropExpired, "queued_drop_expired", "Queued drop expired"},
    {EngineEventKind::mashupVeto, "mashup_veto", "Pairing rejected"},
    {EngineEventKind::mashupSaveOverride, "mashup_save_override", "Pairing kept"},
    {EngineEventKind::saveRecording, "save_recording", "Recording saved"},
    {EngineEventKind::actionUnacked, "action_unacked", "Tap got no reply"},
    {EngineEventKind::actionLate, "action_late", "Tap reply was slow"},
};

TEST(EngineEventKindTest, EveryKindHasItsWireNameAndActivityLine)
{
    for (const KindRow& row : kKinds) {
        SCOPED_TRACE(row.wire);
        // Checked in both directions, since a name could be written correctly and still not be
        // read back.
        EXPECT_EQ(EngineEventKinds::wireName(row.kind), QString::fromLatin1(row.wire));
        EXPECT_EQ(EngineEventKinds::fromWire(QString::fromLatin1(row.wire)), row.kind);
        // An empty summary falls back to the kind's line, saved recordings included.
        EXPECT_EQ(EngineEvent(row.kind, kNoonUtc, QString()).activityLine(), QString::fromLatin1(row.activityLine));
    }
}

// Names must match exactly: a capital letter or a mere beginning such as "queued_drop" finds no
// kind.
TEST(EngineEventKindTest, UnknownOrDifferentlyCasedWireNamesHaveNoKind)
{
    EXPECT_FALSE(EngineEventKinds::fromWire(u"Queued_Drop_Fulfilled"));
    EXPECT_FALSE(EngineEventKinds::fromWire(u"queued_drop"));
    EXPECT_FALSE(EngineEventKinds::fromWire(u""));
}

TEST(EngineEventTest, ActivityLineNamesTheSavedRecordingAndHidesTheTelemetryMarker)
{
    EXPECT_EQ(EngineEvent(EngineEventKind::saveRecording, kNoonUtc, QStringLiteral("set-01.wav")).activityLine(),
              QStringLiteral("Saved set-01.wav"));
    for (const KindRow& row : kKinds) {
        SCOPED_TRACE(row.wire);
        // The marker wins over the kind's own line, also for saveRecording, which would otherwise
        // print it as a file name.
        EXPECT_FALSE(EngineEvent(row.kind, kNoonUtc, EngineEvent::kTapTelemetrySuppressed).activityLine());
    }
}

TEST(EngineEventTest, TextFormSpellsKindTimeSummaryAndDetail)
{
    EXPECT_EQ(EngineEvent(EngineEventKind::actionLate, kNoonUtc, QStringLiteral("seek"), QStringLiteral("1200ms")).toString(),
              QStringLiteral("EngineEvent(action_late, 2024-03-05T12:00:01.250Z, summary=seek, detail=1200ms)"));
    // With no detail given, the text form still has the field and writes null.
    EXPECT_EQ(EngineEvent(EngineEventKind::mashupVeto, kNoonUtc, QStringLiteral("a+b")).toString(),
              QStringLiteral("EngineEvent(mashup_veto, 2024-03-05T12:00:01.250Z, summary=a+b, detail=null)"));
}

TEST(EngineEventTest, EqualityNeedsTheSameInstantAndTheSameZoneFlag)
{
    const EngineEvent utc(EngineEventKind::queuedDropSkipped, kNoonUtc, QStringLiteral("s"), QStringLiteral("d"));
    EXPECT_EQ(utc, EngineEvent(EngineEventKind::queuedDropSkipped, kNoonUtc, QStringLiteral("s"), QStringLiteral("d")));
    EXPECT_EQ(qHash(utc), qHash(EngineEvent(EngineEventKind::queuedDropSkipped, kNoonUtc, QStringLiteral("s"), QStringLiteral("d"))));

    // toLocalTime keeps the instant and changes only how the time is expressed. The events must
    // still differ, even on a machine whose local zone is UTC.
    const EngineEvent local(EngineEventKind::queuedDropSkipped, kNoonUtc.toLocalTime(), QStringLiteral("s"), QStringLiteral("d"));
    EXPECT_NE(utc, local);
    // Each of the last three differs from the first event in one field: detail not given, detail
    // empty, then another kind.
    EXPECT_NE(utc, EngineEvent(EngineEventKind::queuedDropSkipped, kNoonUtc, QStringLiteral("s")));
    EXPECT_NE(utc, EngineEvent(EngineEventKind::queuedDropSkipped, kNoonUtc, QStringLiteral("s"), QString()));
    EXPECT_NE(utc, EngineEvent(EngineEventKind::queuedDropExpired, kNoonUtc, QStringLiteral("s"), QStringLiteral("d")));
}

}  // namespace
