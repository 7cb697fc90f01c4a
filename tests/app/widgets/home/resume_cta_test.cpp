/*
 * Checks the resume card in two steps: resumeCtaCounts combines library readiness with the
 * engine's LibraryResume, and resumeCtaCopy turns the counts into a title and body. Settled
 * readiness supplies the numbers when it is there, and the engine's own figures stand in until
 * then. The wording of the paused reasons is also tested directly.
 */
#include "widgets/home/resume_cta.h"

#include <gtest/gtest.h>

namespace {

LibraryResume pending(std::optional<qint64> count)
{
    LibraryResume resume;
    resume.pending = count;
    return resume;
}

// Takes total first, the reverse of the field order below: settled(10, 7) is 10 songs with 7
// ready.
ResumeReadiness settled(qint64 total, qint64 mainReady)
{
    return {.known = true, .mainReady = mainReady, .total = total, .warming = false};
}

TEST(ResumeCtaTest, CountsFromSettledReadiness)
{
    struct Case {
        ResumeReadiness readiness;
        std::optional<qint64> pendingCount;
        ResumeCtaCounts expected;
        QString title;
    };
    // Songs left are total minus ready, and pending beyond that counts as files: 10 - 7 leaves 3,
    // so 5 pending gives 2 files and 3 pending gives none. With 9 ready of 5, songs left stop at 0
    // instead of going negative. The title changes when only files remain.
    const Case cases[] = {
        {settled(10, 7), 5, {7, 10, 3, 2}, QStringLiteral("Finish preparing your library")},
        {settled(10, 7), 3, {7, 10, 3, std::nullopt}, QStringLiteral("Finish preparing your library")},
        {settled(7, 7), 2, {7, 7, 0, 2}, QStringLiteral("Some files weren't added")},
        {settled(5, 9), 1, {9, 5, 0, 1}, QStringLiteral("Some files weren't added")},
    };
    for (const Case& c : cases) {
        const ResumeCtaCounts counts = resumeCtaCounts(c.readiness, pending(c.pendingCount));
        // The -1 only marks an absent value in the failure message.
        EXPECT_EQ(counts, c.expected) << c.readiness.total.value_or(-1) << " " << c.pendingCount.value_or(-1);
        EXPECT_EQ(resumeCtaCopy(counts, pending(c.pendingCount)).title, c.title);
    }
}

TEST(ResumeCtaTest, CountsFromTheEngineUntilReadinessSettles)
{
    LibraryResume resume = pending(4);
    resume.prepared = 6;
    resume.total = 10;
    // Readiness that is empty, still warming or without a ready count is passed over. The ready
    // figure is then the engine's 6, not 7, and all 4 pending count as songs left, with no file
    // count.
    const ResumeReadiness unsettled[] = {
        {},
        {.known = true, .mainReady = 7, .total = 10, .warming = true},
        {.known = true, .mainReady = std::nullopt, .total = 10, .warming = false},
    };
    for (const ResumeReadiness& readiness : unsettled)
        EXPECT_EQ(resumeCtaCounts(readiness, resume), (ResumeCtaCounts{6, 10, 4, std::nullopt}));
    // Without a total, the prepared 6 is dropped too, while the 4 pending stay.
    resume.total.reset();
    EXPECT_EQ(resumeCtaCounts({}, resume), (ResumeCtaCounts{std::nullopt, std::nullopt, 4, std::nullopt}))
        << "prepared and total come together or not at all";
}

TEST(ResumeCtaTest, TitlesAndBodies)
{
    LibraryResume resume = pending(1);
    // Given by hand, not derived from resume, so singular and plural forms can be mixed freely.
    ResumeCtaCounts counts{7, 10, 1, 2};
    EXPECT_EQ(resumeCtaCopy(counts, resume).body,
              QStringLiteral("7 of 10 songs can play in mixes. 1 song left to prepare for mixes. 2 files from your last scan "
                             "couldn't be added as songs. Scan that folder again to retry."));

    resume.processing = true;
    // With no ready and total figures, the "of" sentence is left out.
    counts = {std::nullopt, std::nullopt, 3, std::nullopt};
    ResumeCtaCopy copy = resumeCtaCopy(counts, resume);
    EXPECT_EQ(copy.title, QStringLiteral("Getting your music ready"));
    EXPECT_EQ(copy.body, QStringLiteral("3 songs left. Preparing runs in the background."));

    resume.processing = false;
    resume.paused = true;
    // The reason for this code takes the place of the "1 song left" sentence.
    resume.pausedCode = QStringLiteral("no_progress");
    counts = {2, 3, 1, 1};
    copy = resumeCtaCopy(counts, resume);
    EXPECT_EQ(copy.title, QStringLiteral("Preparing stopped"));
    EXPECT_EQ(copy.body, QStringLiteral("2 of 3 songs can play in mixes. The last few tries didn't prepare any more songs. Press "
                                        "Resume to try again. 1 file from your last scan couldn't be added as a song. Scan "
                                        "that folder again to retry."));

    // pausedCode still holds its value, yet the expected body has no reason sentence.
    resume.paused = false;
    counts = {7, 7, 0, 1};
    EXPECT_EQ(resumeCtaCopy(counts, resume).body,
              QStringLiteral("7 of 7 songs can play in mixes. 1 file from your last scan couldn't be added as a song. Scan that "
                             "folder again to retry."))
        << "the files sentence loses its leading space";
}

TEST(ResumeCtaTest, PausedReason)
{
    // This code has its own text, which ignores the count of 4. An unrecognised code or none falls
    // back to the count, with "Some songs" when that is missing too.
    EXPECT_EQ(libraryPausedReasonText(QStringLiteral("catalog_not_configured"), 4),
              QStringLiteral("This computer isn't set up to prepare songs, so the rest of your library can't be prepared here."));
    EXPECT_EQ(libraryPausedReasonText(QStringLiteral("other"), std::nullopt), QStringLiteral("Some songs still need preparing."));
    EXPECT_EQ(libraryPausedReasonText(std::nullopt, 1), QStringLiteral("1 song still needs preparing."));
    EXPECT_EQ(libraryPausedReasonText(std::nullopt, 5), QStringLiteral("5 songs still need preparing."));
}

}  // namespace
