/*
 * Checks the figures derived from a scan's raw counts: the progress fractions and whether enough
 * songs are ready to mix. Both tests fill a fresh state from a table row and compare the derived
 * answer.
 */
#include "models/onboarding/scan_progress_state.h"

#include <gtest/gtest.h>

TEST(ScanProgressStateShares, FractionsAreBoundedAndAbsentWithoutATotal)
{
    struct Case {
        const char* name;
        qint64 done;
        qint64 all;
        std::optional<double> fraction;
    };
    // A total of 0 or below gives no fraction, so nothing is divided by zero. Otherwise the result
    // stays within 0 and 1: 12 of 10 gives 1.0 and -2 of 10 gives 0.0.
    const Case cases[] = {
        {"no_total", 3, 0, std::nullopt},
        {"negative_total", 3, -1, std::nullopt},
        {"part", 3, 10, 0.3},
        {"overrun_clamped", 12, 10, 1.0},
        {"negative_done_clamped", -2, 10, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanProgressState scan;
        scan.scanned = c.done;
        scan.total = c.all;
        ScanProgressState prepare;
        prepare.prepared = c.done;
        prepare.prepareTotal = c.all;
        EXPECT_EQ(scan.fraction(), c.fraction);
        EXPECT_EQ(prepare.prepareFraction(), c.fraction);
        // Scanning and preparing use separate counts, so filling one pair leaves the other
        // fraction absent.
        EXPECT_EQ(scan.prepareFraction(), std::nullopt);
    }
}

TEST(ScanProgressStateShares, EnoughSongsCountsTheEngineFiguresWhenGiven)
{
    struct Case {
        const char* name;
        qint64 localized;
        std::optional<qint64> readyToMix;
        std::optional<qint64> required;
        bool meets;
    };
    // The engine's ready count replaces the localized one when present, and the minimum is 20
    // unless given. With 30 localized, 4 ready and 5 required, 4 is compared with 5 and fails.
    const Case cases[] = {
        {"nineteen_of_default_twenty", 19, std::nullopt, std::nullopt, false},
        {"twenty_of_default_twenty", 20, std::nullopt, std::nullopt, true},
        {"engine_minimum_met", 5, std::nullopt, 5, true},
        {"engine_ready_count_wins_over_localized", 30, 4, 5, false},
        {"engine_ready_count_meets", 0, 20, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanProgressState state;
        state.localized = c.localized;
        state.libraryReadyToMix = c.readyToMix;
        state.requiredToMix = c.required;
        EXPECT_EQ(state.meetsMinClips(), c.meets);
    }
}
