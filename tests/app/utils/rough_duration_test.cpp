/*
 * Checks two helpers that word things for people: roughDuration turns seconds into a loose phrase,
 * and prepareFailureReason chooses one sentence from an optional remedy and an optional fault
 * kind.
 */
#include "utils/prepare_failure_reason.h"
#include "utils/rough_duration.h"

#include <gtest/gtest.h>

TEST(RoughDuration, ReadsSecondsAsAPersonSaysThem)
{
    struct Case {
        double seconds;
        const char* text;
    };
    // Minutes round to the nearest: 89 / 60 is 1.48 and gives 1, 90 / 60 is 1.5 and gives 2. The
    // unit is chosen before rounding, so 3599 reads "60 minutes" and not "1 hour". Short spans of
    // hours keep a half, as 5400 / 3600 = 1.5, but 37800 / 3600 = 10.5 becomes 11. A negative span
    // reads like zero.
    const Case cases[] = {
        {0, "under a minute"},     {59, "under a minute"}, {59.9, "under a minute"}, {60, "1 minute"},
        {89, "1 minute"},          {90, "2 minutes"},      {3599, "60 minutes"},     {3600, "1 hour"},
        {5400, "1.5 hours"},       {7200, "2 hours"},      {35999, "10 hours"},    {36000, "10 hours"},
        {37800, "11 hours"},       {-5, "under a minute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(roughDuration(c.seconds), QString::fromUtf8(c.text));
    }
}

TEST(PrepareFailureReason, TakesTheRemedyFirstThenTheFaultKind)
{
    struct Case {
        const char* name;
        std::optional<QString> kind;
        std::optional<QString> remedy;
        const char* sentence;
    };
    // A remedy with text is used as it is, apart from its outer white space, and the kind is then
    // ignored. One made of spaces counts as none. An unknown kind and no kind at all end in the
    // same general sentence.
    const Case cases[] = {
        {"remedy_trimmed_whatever_the_kind", QStringLiteral("disk_full"), QStringLiteral("  Free 2 GB on /data.\n"),
         "Free 2 GB on /data."},
        {"blank_remedy_falls_to_kind", QStringLiteral("disk_full"), QStringLiteral("   "), "This computer is out of disk space."},
        {"runtime_broken", QStringLiteral("runtime_broken"), std::nullopt, "Preparing songs for mashups can't start on this computer."},
        {"model_unavailable", QStringLiteral("model_unavailable"), std::nullopt, "Quorbel couldn't download a file it needs."},
        {"out_of_memory", QStringLiteral("out_of_memory"), std::nullopt, "This computer ran out of memory."},
        {"unknown_kind", QStringLiteral("gremlins"), std::nullopt, "Preparing failed for an unknown reason."},
        {"nothing_known", std::nullopt, std::nullopt, "Preparing failed for an unknown reason."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(prepareFailureReason(c.kind, c.remedy), QString::fromUtf8(c.sentence));
    }
}
