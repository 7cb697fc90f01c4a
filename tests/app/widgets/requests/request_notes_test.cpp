/*
 * Checks the sentences a request page shows about its playlist and its songs. The first half runs
 * a table of window states through a fresh report and compares the notice's key, headline and
 * detail. The second half builds clips with different statuses and compares the notes on their
 * tiles, for hosts and for guests.
 */
#include "models/clip/clip_item.h"
#include "models/engine/acs_window_report.h"
#include "models/engine/request_status.h"
#include "widgets/requests/acs_exhausted_notice.h"
#include "widgets/requests/clip_tile.h"

#include <gtest/gtest.h>

namespace {

struct NoticeCase {
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    std::optional<bool> poolExhausted;
    std::optional<qint64> poolSize;
    std::optional<QString> cause;
    bool guest;
    const char* key;  // empty: no notice
    const char* headline;
    const char* detail;
};

class AcsNoticeTexts : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(AcsNoticeTexts, SayWhatTheMainPlaylistHasLeft)
{
    const NoticeCase& row = GetParam();
    AcsWindowState state;
    state.context = QStringLiteral("main");
    state.degraded = true;
    state.poolExhausted = row.poolExhausted;
    state.poolSize = row.poolSize;
    state.cause = row.cause;
    // The report holds just this one state, so the texts can come only from the "main" window set
    // up above.
    const std::optional<AcsExhaustedNotice::Texts> texts =
        AcsExhaustedNotice::textsFor(AcsWindowReport().applied(state), row.guest);
    // The "other_cause" row ends here. Its state is marked degraded too, but with the pool not
    // exhausted and the cause "slow" there is no notice. Returning keeps the checks below from
    // reading an empty optional.
    if (QString::fromUtf8(row.key).isEmpty()) {
        EXPECT_FALSE(texts) << "no degraded window takes no space";
        return;
    }
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->key, QString::fromUtf8(row.key));
    EXPECT_EQ(texts->headline, QString::fromUtf8(row.headline));
    EXPECT_EQ(texts->detail, QString::fromUtf8(row.detail));
}

// The pool size picks the headline: 1 gives "The only song", 12 gives "All 12 songs", and no size
// leaves the number out. A guest's detail drops the advice to add music. "unwindowed" gets its own
// key through its cause, although its pool is not exhausted.
INSTANTIATE_TEST_SUITE_P(
    RequestPage, AcsNoticeTexts,
    ::testing::Values(
        NoticeCase{"one_song", true, 1, std::nullopt, false, "acs-playlist-exhausted-notice",
                   "The only song in the Main playlist has played.",
                   "The mix is repeating songs. Add more music to the Main playlist or switch to a bigger one."},
        NoticeCase{"many_songs_guest", true, 12, std::nullopt, true, "acs-playlist-exhausted-notice",
                   "All 12 songs in the Main playlist have played.", "Songs that already played can come back."},
        NoticeCase{"size_unknown", true, std::nullopt, std::nullopt, false, "acs-playlist-exhausted-notice",
                   "All songs in the Main playlist have played.",
                   "The mix is repeating songs. Add more music to the Main playlist or switch to a bigger one."},
        NoticeCase{"unwindowed", false, 40, QStringLiteral("zero_residents"), false, "acs-selection-unwindowed-notice",
                   "The mix is choosing from the whole Main playlist.",
                   "Songs that already played can come back. Add more music to the Main playlist or switch to a bigger one."},
        NoticeCase{"other_cause", false, 40, QStringLiteral("slow"), false, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Flattens the notes to "key: text" in the order they are returned, so one comparison covers their
// number, order, keys and wording.
QStringList noteTexts(const ClipItem& clip, bool guest)
{
    QStringList texts;
    for (const ClipTile::Note& note : ClipTile::notesOf(clip, guest))
        texts.append(note.key + QStringLiteral(": ") + note.text);
    return texts;
}

TEST(ClipTileNotes, ShowTheUnnamedNoteTheBadgeAndThePlayedMarkerWhereTheyApply)
{
    RequestStatus::Detail tempo;
    tempo.tempoGap = 4.0;
    // Copied before keySteps is set, so `tempo` still carries a tempo gap alone.
    RequestStatus::Detail tempoAndKey = tempo;
    tempoAndKey.keySteps = 2;
    const RequestStatus offTheme(QStringLiteral("blocked"), {QStringLiteral("off_theme")}, tempo);
    const RequestStatus unknownReason(QStringLiteral("queued"), {QStringLiteral("who_knows")}, tempoAndKey);
    const RequestStatus played(QStringLiteral("played"), {QStringLiteral("playing")}, {});
    const QString opaque = QStringLiteral("ca-0123456789abcdef0123456789abcdef");

    // A host sees the reason and the difference joined by a dot; the guest below sees the reason
    // alone.
    EXPECT_EQ(noteTexts(ClipItem::fromClipId(QStringLiteral("A - B")).copyWith(offTheme), false),
              QStringList{QStringLiteral("request-badge-A - B: Doesn't fit the theme · Tempo differs")});
    EXPECT_EQ(noteTexts(ClipItem::fromClipId(QStringLiteral("A - B")).copyWith(offTheme), true),
              QStringList{QStringLiteral("request-badge-A - B: Doesn't fit the theme")})
        << "guests never see the difference note";
    // A reason with no sentence of its own adds nothing. That leaves a guest without a badge,
    // while the host still gets the difference: a gap of 4.0 and 2 key steps read as "Tempo and
    // key differ".
    EXPECT_TRUE(noteTexts(ClipItem::fromClipId(QStringLiteral("A - B")).copyWith(unknownReason), true).isEmpty());
    EXPECT_EQ(noteTexts(ClipItem::fromClipId(QStringLiteral("A - B")).copyWith(unknownReason), false),
              QStringList{QStringLiteral("request-badge-A - B: Tempo and key differ")});

    // Unlike "A - B", this id has no artist or title to show, so the title is an ellipsis and the
    // note explains the wait.
    const ClipItem unnamed = ClipItem::fromClipId(opaque).copyWith(played);
    EXPECT_EQ(unnamed.displayTitle(), QStringLiteral("…"));
    EXPECT_EQ(noteTexts(unnamed, false),
              QStringList{QStringLiteral("request-unnamed-") + opaque + QStringLiteral(": Waiting for the host to send this song's name.")})
        << "a played request shows no badge";
    // The played marker comes from the second argument here; this clip is given no request status.
    EXPECT_EQ(noteTexts(ClipItem::fromClipId(QStringLiteral("A - B"), true), false),
              QStringList{QStringLiteral("clip-played-A - B: Played")});
}

}  // namespace
