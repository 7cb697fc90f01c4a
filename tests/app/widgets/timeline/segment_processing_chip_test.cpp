/*
 * Checks which chip a section gets from the processing status of its songs, and how the tile's
 * height changes the chip's text. The fixture fills a store with JSON progress events; each test
 * then passes a segment, that store and a height to `segmentProcessingChip` and compares the value
 * it returns. No widget is created.
 */
#include "widgets/timeline/segment_processing_chip.h"

#include "models/library/processing_progress.h"
#include "models/mix/mix_segment_view.h"
#include "state/library/catalog_processing_store.h"
#include "support/parsed_json.h"

#include <gtest/gtest.h>

namespace {

MixSegmentView plain(const QString& clipId)
{
    MixSegmentView segment;
    segment.instrumentalClipId = clipId;
    return segment;
}

// The bed is a clip that is still processing in the fixture. A transition between two ready songs
// would therefore show a chip if its bed were counted.
MixSegmentView transition(const QString& from, const QString& to)
{
    MixSegmentView segment;
    segment.instrumentalClipId = QStringLiteral("bed");
    segment.isTransition = true;
    segment.fromClipId = from;
    segment.toClipId = to;
    return segment;
}

class SegmentProcessingChipTest : public ::testing::Test {
protected:
    SegmentProcessingChipTest()
    {
        push(R"({"clip_id":"ready","stage":"completed"})");
        push(R"({"clip_id":"bed","stage":"started"})");
        push(R"({"clip_id":"preparing","stage":"started"})");
        push(R"({"clip_id":"deferred","stage":"deferred"})");
        push(R"({"clip_id":"broken","stage":"failed","fault":"disk_full","remedy":"Free some space."})");
        // A second event for a clip that has already started: it supplies the phase and the count
        // that the label shows as "Vocals 3/12".
        push(R"({"clip_id":"preparing","stage":"phase","phase":"separating","index":3,"of":12})");
    }

    // Events go through the JSON parser and `fromJson`, so the cases also depend on the field
    // names in the strings above.
    void push(const char* json)
    {
        const TestSupport::ParsedJson event(json);
        processing.handleProgressEvent(ProcessingProgress::fromJson(event.object()));
    }

    CatalogProcessingStore processing;
};

TEST_F(SegmentProcessingChipTest, TheWorstStatusOfTheSectionsSongsPicksTheChip)
{
    struct Case {
        const char* name;
        MixSegmentView segment;
        std::optional<QString> status;
        const char* label;
    };
    // Failure wins in either order. Between two other statuses that are not ready the later song's
    // wins, yet the label can come from the other song: preparing then deferred gives the status
    // "deferred" with the text "Vocals 3/12".
    const Case cases[] = {
        {"ready_song_has_none", plain(QStringLiteral("ready")), std::nullopt, ""},
        {"song_without_status_has_none", plain(QStringLiteral("unknown")), std::nullopt, ""},
        {"preparing_song_shows_the_phase", plain(QStringLiteral("preparing")), QStringLiteral("processing"),
         "Vocals 3/12"},
        {"failed_song_names_its_fault", plain(QStringLiteral("broken")), QStringLiteral("failed"), "Disk full"},
        {"transition_failed_then_processing", transition(QStringLiteral("broken"), QStringLiteral("preparing")),
         QStringLiteral("failed"), "Disk full"},
        {"transition_processing_then_failed", transition(QStringLiteral("preparing"), QStringLiteral("broken")),
         QStringLiteral("failed"), "Disk full"},
        {"transition_the_later_not_ready_status_wins",
         transition(QStringLiteral("preparing"), QStringLiteral("deferred")), QStringLiteral("deferred"),
         "Vocals 3/12"},
        {"transition_of_ready_songs_has_none_whatever_its_bed",
         transition(QStringLiteral("ready"), QStringLiteral("ready")), std::nullopt, ""},
        {"transition_skips_an_empty_id", transition(QString(), QStringLiteral("preparing")),
         QStringLiteral("processing"), "Vocals 3/12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A height of 40 is above the compact limit of 28, so the full label is expected.
        const ProcessingChip chip = segmentProcessingChip(c.segment, processing, 40);
        EXPECT_EQ(chip.status, c.status);
        EXPECT_EQ(chip.label(), QString::fromUtf8(c.label));
        // No status and an empty chip must go together, so a caller may test either.
        EXPECT_EQ(chip.isEmpty(), !c.status);
    }
}

TEST_F(SegmentProcessingChipTest, ALowTileGetsTheCompactFormAndAFailureItsRemedy)
{
    // The limit itself counts as tall enough: 27.9 gives the compact form and 28 does not. The
    // compact form replaces the phase and count with a general text.
    const ProcessingChip low = segmentProcessingChip(plain(QStringLiteral("preparing")), processing, 27.9);
    EXPECT_TRUE(low.compact);
    EXPECT_EQ(low.label(), QStringLiteral("Getting ready"));
    EXPECT_FALSE(segmentProcessingChip(plain(QStringLiteral("preparing")), processing, 28).compact);

    const ProcessingChip failed = segmentProcessingChip(plain(QStringLiteral("broken")), processing, 40);
    // The hint is the remedy from the event, word for word, while the fault code only supplies the
    // label.
    EXPECT_EQ(failed.accessibilityHint(), QStringLiteral("Free some space."));
    EXPECT_EQ(failed.color(), ProcessingChip::kFailedColor);
}

}  // namespace
