/*
 * Checks how a decoded segmentref alternative becomes an AlternativeItem. JSON text goes through
 * the real decoder in alternativeOf and then through toAlternativeItem or toAlternativeItems,
 * together with a compseg number and callbacks that write down how they were called. A table
 * covers titles, preview labels, highlighting and which callback is offered. The two tests after
 * it cover the fields that are passed through and the order and binding of a whole list.
 */
#include "state/alternatives/alternative_item_conversion.h"

#include "support/parsed_json.h"

#include <QList>

#include <gtest/gtest.h>

#include <optional>

namespace {

using TestSupport::ParsedJson;

// The entry as its service decodes it; the test fails for one that does not decode.
SegmentrefAlternative alternativeOf(const char* json)
{
    const ParsedJson entry(json);
    const auto decoded = SegmentrefAlternative::fromJson(entry.element());
    EXPECT_TRUE(decoded.ok()) << json;
    // The expectation above does not leave the function, so a failed decode falls through to a
    // default entry and the test runs on, already marked as failed.
    return decoded.ok() ? decoded.value() : SegmentrefAlternative{};
}

// One JSON entry and the item expected from it. The texts are compared through fromUtf8, which the
// ellipsis in the placeholder rows needs.
struct Row {
    const char* name;
    const char* entry;
    const char* title;
    const char* preview;
    bool highlighted;
    bool offersReject;
    bool offersRestore;
};

class AlternativeItemRows : public ::testing::TestWithParam<Row> {};

TEST_P(AlternativeItemRows, ConvertsTheEntry)
{
    const Row& row = GetParam();
    // Each callback leaves one line of text, so a single comparison shows which action ran, with
    // which arguments and how often.
    QList<QString> calls;
    AlternativeItems::Actions actions;
    actions.reject = [&calls](qint64 compseg, QString clipId, qint64 segment) {
        calls.append(QStringLiteral("reject %1 %2 %3").arg(compseg).arg(clipId).arg(segment));
    };
    actions.restore = [&calls](qint64 compseg, QString clipId, qint64 segment) {
        calls.append(QStringLiteral("restore %1 %2 %3").arg(compseg).arg(clipId).arg(segment));
    };
    // The entry does not carry the 7. Its return in the recorded calls shows that the conversion
    // bound the compseg number into the callbacks.
    const AlternativeItem item = AlternativeItems::toAlternativeItem(alternativeOf(row.entry), 7, actions);

    EXPECT_EQ(item.title, QString::fromUtf8(row.title));
    EXPECT_EQ(item.previewLabel, QString::fromUtf8(row.preview));
    EXPECT_EQ(item.highlighted, row.highlighted);
    EXPECT_FALSE(item.disabled);
    // An action that is not offered is an unset callback, so its truth value is what tells the two
    // apart.
    EXPECT_EQ(bool(item.onReject), row.offersReject);
    EXPECT_EQ(bool(item.onRestore), row.offersRestore);
    // Runs whatever the item offers, not what the row expects, so an unexpected callback would
    // also end up in calls.
    if (item.onReject)
        item.onReject();
    if (item.onRestore)
        item.onRestore();
    if (row.offersReject) {
        // The rows that offer an action have a clip id, so the dereference holds, and their
        // segment index is 3. Comparing the whole list also rules out a second call.
        EXPECT_EQ(calls, QList<QString>{QStringLiteral("reject 7 ") + *item.clipId + QStringLiteral(" 3")});
    }
    if (row.offersRestore) {
        EXPECT_EQ(calls, QList<QString>{QStringLiteral("restore 7 ") + *item.clipId + QStringLiteral(" 3")});
    }
}

// An action needs both a clip id and a segment index: without clip_id the label is …#3, without
// segment_index it is abc#0, and neither row offers anything. With both present, a rejected entry
// offers restore and the others offer reject. Rejection also decides the title and the highlight
// before kind does, as the first two rows show. The opaque id is hidden in the label but still
// offers reject, so label and action are decided separately.
INSTANTIATE_TEST_SUITE_P(
    Entries, AlternativeItemRows,
    ::testing::Values(
        Row{"rejected_offers_restore_only", R"({"rejected":true,"clip_id":"abc","segment_index":3,"kind":"same_clip_next_segment","preview_label":"Song A"})",
            "Rejected", "Song A", false, false, true},
        Row{"same_song_is_highlighted", R"({"clip_id":"abc","segment_index":3,"kind":"same_clip_next_segment","preview_label":"Song A"})",
            "Next best, same song", "Song A", true, true, false},
        Row{"other_song", R"({"clip_id":"abc","segment_index":3,"kind":"other_clip","preview_label":"Song B"})",
            "Alternative", "Song B", false, true, false},
        Row{"no_preview_label_names_clip_and_segment", R"({"clip_id":"abc","segment_index":3})",
            "Alternative", "abc#3", false, true, false},
        Row{"empty_preview_label_counts_as_none", R"({"clip_id":"abc","segment_index":3,"preview_label":""})",
            "Alternative", "abc#3", false, true, false},
        Row{"no_clip_id_is_a_placeholder", R"({"segment_index":3})", "Alternative", "…#3", false, false, false},
        Row{"opaque_clip_id_is_a_placeholder", R"({"clip_id":"ca-0123456789abcdef0123456789abcdef","segment_index":3})",
            "Alternative", "…#3", false, true, false},
        Row{"no_segment_index_offers_neither", R"({"rejected":true,"clip_id":"abc","preview_label":"Song A"})",
            "Rejected", "Song A", false, false, false},
        Row{"no_segment_index_not_rejected_offers_neither", R"({"clip_id":"abc"})", "Alternative", "abc#0", false,
            false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlternativeItemFields, KeepsWhatTheSwapHandsBack)
{
    // The actions are left empty because this test looks at the data fields alone. The score 0.875
    // is 7/8, which a double holds exactly.
    const AlternativeItem item = AlternativeItems::toAlternativeItem(
        alternativeOf(R"({"rank":4,"clip_id":"abc","segment_index":2,"score":0.875,"use_alternate":true,"alignment":"late"})"),
        1, {});
    EXPECT_EQ(item.rank, 4);
    EXPECT_DOUBLE_EQ(item.score, 0.875);
    EXPECT_EQ(item.clipId, QStringLiteral("abc"));
    EXPECT_EQ(item.segmentIndex, 2);
    EXPECT_EQ(item.useAlternate, true);
    EXPECT_EQ(item.alignment, QStringLiteral("late"));

    // Values of the wrong type never get this far: the decoder refuses them.
    const AlternativeItem defaults = AlternativeItems::toAlternativeItem(alternativeOf(R"({"use_alternate":null})"), 1, {});
    // The null use_alternate decodes like a missing one. Missing numbers become 0, while the
    // optional fields stay empty so that absence can still be told from a value.
    EXPECT_EQ(defaults.rank, 0);
    EXPECT_DOUBLE_EQ(defaults.score, 0);
    EXPECT_FALSE(defaults.useAlternate.has_value());
    EXPECT_FALSE(defaults.alignment.has_value());
    EXPECT_FALSE(defaults.clipId.has_value());
}

TEST(AlternativeItemList, KeepsTheOrderAndBindsEachRowToItsPart)
{
    QList<QString> calls;
    AlternativeItems::Actions actions;
    actions.reject = [&calls](qint64 compseg, QString clipId, qint64 segment) {
        calls.append(QStringLiteral("reject %1 %2 %3").arg(compseg).arg(clipId).arg(segment));
    };
    const QList<AlternativeItem> items = AlternativeItems::toAlternativeItems(
        {alternativeOf(R"({"rank":0,"clip_id":"a","segment_index":1})"),
         alternativeOf(R"({"rank":1,"clip_id":"b","segment_index":2})")},
        5, actions);
    // Stops the test here on a wrong size, because the lines below index into the list.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].clipId, QStringLiteral("a"));
    EXPECT_EQ(items[1].clipId, QStringLiteral("b"));
    // Both rows share compseg 5 but differ in clip and segment. A callback bound to the wrong row
    // would record "reject 5 a 1".
    items[1].onReject();
    EXPECT_EQ(calls, QList<QString>{QStringLiteral("reject 5 b 2")});
}

}  // namespace
