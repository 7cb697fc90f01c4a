/*
 * Checks the text shown for a failed scan and the rule for telling an empty music folder from a
 * failure. Byte sizes are tested alone first, then inside the full multi-line report, and last
 * come the states that must not count as "no music".
 */
#include "models/onboarding/scan_failure_details.h"

#include "models/onboarding/scan_progress_state.h"

#include <gtest/gtest.h>

TEST(ScanFailureDetails, BytesReadAsPeopleWriteThem)
{
    constexpr qint64 kKiB = 1024;
    constexpr qint64 kMiB = kKiB * 1024;
    constexpr qint64 kGiB = kMiB * 1024;
    constexpr qint64 kTiB = kGiB * 1024;
    // Units step by 1024. KB is rounded to a whole number, so 1536 bytes, or 1.5, reads "2 KB";
    // from MB up, small values such as 1.5 keep one decimal and large ones such as 150 have none.
    // TB is the last unit, so the largest qint64, just under 2^63, divides by 2^40 and rounds to
    // 8388608.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1536, "2 KB"},
        {kMiB * 3 / 2, "1.5 MB"},
        {3 * kGiB, "3.0 GB"},
        {512 * kMiB, "512 MB"},
        {kGiB * 6 / 5, "1.2 GB"},
        {150 * kGiB, "150 GB"},
        {2048 * kTiB, "2048 TB"},
        {std::numeric_limits<qint64>::max(), "8388608 TB"},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(formatScanBytes(bytes), QString::fromUtf8(text));
    }
}

TEST(ScanFailureDetails, ListsOnlyThePresentFacts)
{
    ScanProgressState bare;
    EXPECT_EQ(scanFailureDetails(bare), QStringLiteral("Quorbel library scan failed"));

    ScanProgressState full;
    full.code = QStringLiteral("insufficient_disk");
    full.errorMessage = QStringLiteral("not enough space");
    // The cast comes before the shift because 3 << 30 does not fit in a 32-bit int.
    full.diskNeededBytes = qint64(3) << 30;
    full.diskFreeBytes = qint64(512) << 20;
    full.diskDirectory = QStringLiteral("/data");
    full.stoppedReason = QStringLiteral("disk_exhausted");
    full.stoppedFaultKind = QStringLiteral("disk_full");
    full.unknownStages = {QStringLiteral("a"), QStringLiteral("b")};
    // No remaining count is set above, so the stopped line says "unknown left".
    EXPECT_EQ(scanFailureDetails(full), QStringLiteral("Quorbel library scan failed\ncode: insufficient_disk\nnot enough space\n"
                                                       "needed: 3.0 GB\nfree: 512 MB\ndirectory: /data\n"
                                                       "stopped: disk_exhausted (unknown left)\nfault kind: disk_full\n"
                                                       "unrecognised stages: a, b"));
}

TEST(ScanFailureDetails, NoMusicNeedsAFoundCountOfZeroAndNothingElse)
{
    ScanProgressState empty;
    empty.stage = ScanStage::completed;
    empty.filesFound = 0;
    EXPECT_TRUE(empty.foundNoMusic());

    // Each variant copies the passing state and changes one field, so a true answer points to that
    // field. A count that is not known differs from a count of zero.
    ScanProgressState unknownCount = empty;
    unknownCount.filesFound.reset();
    EXPECT_FALSE(unknownCount.foundNoMusic());

    ScanProgressState halted = empty;
    halted.stoppedReason = QStringLiteral("disk_exhausted");
    EXPECT_FALSE(halted.foundNoMusic());

    ScanProgressState failed = empty;
    failed.errors = 1;
    EXPECT_FALSE(failed.foundNoMusic());

    ScanProgressState running = empty;
    running.stage = ScanStage::scanning;
    EXPECT_FALSE(running.foundNoMusic());
}
