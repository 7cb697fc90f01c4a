/*
 * Checks the pure text helpers behind the song details: metadata edits, durations, shares, clock
 * stamps and the preparation checklist. The helpers take plain values and return text or JSON, so
 * no engine or widget is needed. Clock stamps depend on the process time zone, so those tests run
 * in a fixture that pins it and puts it back.
 */
#include "widgets/song_detail/clip_detail_text.h"

#include "models/clip/clip_completion.h"
#include "widgets/song_detail/clip_completion_text.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

TEST(ClipDetailText, TheEditDialogKeepsTheFirstOfEachDistinctArtistAndDropsABlankTitle)
{
    struct Case {
        const char* name;
        const char* title;
        const char* artists;
        const char* sent;
    };
    // The dumps are compared as text, so key order matters: title comes before artists. A side
    // with nothing left after trimming loses its key, which is why two blank fields give an empty
    // object. Artists are compared by exact letters, so A and a both stay.
    for (const Case c : {Case{"blank_title_repeats_and_gaps", "  ", " a , b, a, , c ", R"({"artists":["a","b","c"]})"},
                         Case{"both_blank", "", " , ", "{}"},
                         Case{"letter_case_differs", " Song ", "A, a", R"({"title":"Song","artists":["A","a"]})"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipDetailText::metadataEdits(QString::fromUtf8(c.title), QString::fromUtf8(c.artists)).dump(), c.sent);
    }
}

TEST(ClipDetailText, DurationsAndSharesRoundHalvesAwayFromZero)
{
    EXPECT_EQ(ClipDetailText::durationText(3725).toStdString(), "62:05");
    EXPECT_EQ(ClipDetailText::durationText(245).toStdString(), "4:05");
    // Rounding comes before the split into minutes and seconds: 59.5 becomes 60 and reads 1:00,
    // not 0:60.
    EXPECT_EQ(ClipDetailText::durationText(59.5).toStdString(), "1:00");
    // 12.5 percent lies exactly halfway; rounding halves to the even number would give 12.
    EXPECT_EQ(ClipDetailText::percentText(0.125).toStdString(), "13%");
}

class ClipCompletionTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied into a string because the setenv call below may invalidate the
        // pointer from getenv. An empty optional records that TZ was not set, which differs from
        // set but empty.
        const char* zone = std::getenv("TZ");
        _zone = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "America/New_York", 1);
        tzset();
    }
    void TearDown() override
    {
        if (_zone)
            setenv("TZ", _zone->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps its own zone data, so it must read TZ again after the change.
        tzset();
    }

    // 2026-03-07 21:05:00 in New York (UTC-5).
    static constexpr double kEvening = 1772935500;

private:
    std::optional<std::string> _zone;
};

TEST_F(ClipCompletionTextTest, StampsReadTheLocalTimeAndTheDateOnlyOnAnotherDay)
{
    // The stamp is in seconds and the present time in milliseconds. This is 20:05 on the same
    // evening; a day added makes it March 8, so the date appears.
    const qint64 sameDay = qint64(kEvening * 1000) - 3'600'000;
    EXPECT_EQ(ClipCompletionText::wallClockStamp(kEvening, sameDay).toStdString(), "9:05 PM");
    EXPECT_EQ(ClipCompletionText::wallClockStamp(kEvening, sameDay + 86'400'000).toStdString(), "3/7 at 9:05 PM");
    // 21 hours and 5 minutes before 21:05 is midnight on March 7, still the same day, so no date
    // is shown and hour 0 reads as 12.
    EXPECT_EQ(ClipCompletionText::wallClockStamp(kEvening - 21 * 3600 - 300, sameDay).toStdString(), "12:00 AM");

    ClipCompletion onHold;
    onHold.notBefore = {kEvening, QStringLiteral("gave_up")};
    EXPECT_EQ(ClipCompletionText::notBeforeSentence(onHold, sameDay)->toStdString(),
              "This song couldn't be prepared after 3 tries. Quorbel tries again at 9:05 PM.");
}

TEST_F(ClipCompletionTextTest, WordsOfTheChecklist)
{
    EXPECT_EQ(ClipCompletionText::transcriptWord(QStringLiteral("pending"), QStringLiteral("local")).toStdString(),
              "Getting lyrics (Made on this computer)");
    EXPECT_EQ(ClipCompletionText::transcriptWord(QStringLiteral("pending"), QStringLiteral("none")).toStdString(), "Getting lyrics");
    // One byte would round to 0.0, so a small amount is raised to 0.1 and only looks empty when it
    // is. 1572864 bytes is 1.5 times 1048576.
    EXPECT_EQ(ClipCompletionText::megabytes(1).toStdString(), "0.1 MB");
    EXPECT_EQ(ClipCompletionText::megabytes(1572864).toStdString(), "1.5 MB");
    EXPECT_EQ(ClipCompletionText::megabytes(0).toStdString(), "0.0 MB");

    // Collects states that have no ordinary wording. The hold has an unknown reason and no time,
    // so its sentence stays general and the raw reason appears in the wire details.
    ClipCompletion odd;
    odd.stems.state = QStringLiteral("stale");
    odd.transcript = {QStringLiteral("none"), QStringLiteral("none")};
    odd.vocalLinesSource = QStringLiteral("none");
    odd.steering.source = QStringLiteral("none");
    odd.steering.shortfallReason = QStringLiteral("the record of what their analysis was missing could not be read");
    odd.owedBy = QStringLiteral("host");
    odd.notBefore.reason = QStringLiteral("mystery");
    EXPECT_EQ(ClipCompletionText::capabilityNote(odd)->toStdString(), "Can't tell the quality of the vocals and instrumental.");
    EXPECT_EQ(ClipCompletionText::steeringShortfallSentence(odd)->toStdString(),
              "Couldn't read what this song's analysis is missing for theme matching.");
    EXPECT_EQ(ClipCompletionText::notBeforeSentence(odd, 0)->toStdString(), "This song is on hold.");
    EXPECT_EQ(ClipCompletionText::wireDetails(odd).toStdString(), "not_before.reason: mystery")
        << "a known shortfall code adds no shortfall lines";
}

}  // namespace
