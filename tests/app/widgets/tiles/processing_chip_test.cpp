/*
 * Checks the texts, colour and size of the chip that tells how far a song's preparation has got.
 * Two helpers build failed and processing chips, a table pairs each chip with the exact strings it
 * must give, and a last test covers the chips that take no room. The status decides first; a
 * failure's code or a phase with its counts then refines the wording.
 */
#include "widgets/tiles/processing_chip.h"

#include <gtest/gtest.h>

namespace {

// Leaves phase, position and total unset, so the wording can only come from the failure, or from
// its absence.
ProcessingChip failedWith(std::optional<ClipProcessingFailure> failure)
{
    ProcessingChip chip;
    chip.status = QStringLiteral("failed");
    chip.failure = std::move(failure);
    return chip;
}

// The optionals let a case leave out the phase or either count, as the chip needs them all before
// it shows a figure.
ProcessingChip preparing(bool compact, std::optional<QString> phase, std::optional<qint64> position,
                         std::optional<qint64> total)
{
    ProcessingChip chip;
    chip.status = QStringLiteral("processing");
    chip.compact = compact;
    chip.phase = std::move(phase);
    chip.position = position;
    chip.total = total;
    return chip;
}

TEST(ProcessingChipTest, LabelsSayWhatHappensToTheSong)
{
    // The visible label and the accessibility label are listed separately because they differ for
    // failures: "Disk full" on screen, a whole sentence for a screen reader. They agree while
    // counts are shown.
    struct Case {
        const char* name;
        ProcessingChip chip;
        const char* label;
        const char* accessibility;
        const char* hint;
        QRgb color;
    };
    const QRgb red = ProcessingChip::kFailedColor;
    const QRgb amber = ProcessingChip::kPreparingColor;
    // An unknown failure code and a missing failure share the general wording. Likewise an unknown
    // phase still shows its counts, as "Song 4/9", but a compact chip or a missing total falls
    // back to "Getting ready".
    const Case cases[] = {
        {"disk_full_with_remedy", failedWith(ClipProcessingFailure{"disk_full", QStringLiteral("Free some space.")}),
         "Disk full", "Song couldn't be prepared because this computer's disk is full", "Free some space.", red},
        {"path_too_long", failedWith(ClipProcessingFailure{"path_too_long", std::nullopt}), "Can't save files",
         "Song couldn't be prepared because Windows can't save its files", "", red},
        {"unknown_fault", failedWith(ClipProcessingFailure{"gremlins", std::nullopt}), "Couldn't prepare",
         "Song couldn't be prepared", "", red},
        {"failed_without_failure", failedWith(std::nullopt), "Couldn't prepare", "Song couldn't be prepared", "", red},
        {"separating_3_of_12", preparing(false, QStringLiteral("separating"), 3, 12), "Vocals 3/12", "Vocals 3/12",
         "", amber},
        {"transcribing", preparing(false, QStringLiteral("transcribing"), 1, 2), "Lyrics 1/2", "Lyrics 1/2", "", amber},
        {"finishing", preparing(false, QStringLiteral("finishing"), 2, 2), "Finishing 2/2", "Finishing 2/2", "", amber},
        {"other_phase", preparing(false, QStringLiteral("queued"), 4, 9), "Song 4/9", "Song 4/9", "", amber},
        {"compact_never_shows_the_phase", preparing(true, QStringLiteral("separating"), 3, 12), "Getting ready",
         "Song is getting ready", "", amber},
        {"full_without_a_total", preparing(false, QStringLiteral("separating"), 3, std::nullopt), "Getting ready",
         "Song is getting ready", "", amber},
    };
    for (const Case& c : cases) {
        // Names the table row in a failure message, since the loop shares its expectations between
        // the rows.
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.chip.isEmpty());
        EXPECT_EQ(c.chip.label(), QString::fromUtf8(c.label));
        EXPECT_EQ(c.chip.accessibilityLabel(), QString::fromUtf8(c.accessibility));
        // The hint is the failure's own remedy; without one it is empty.
        EXPECT_EQ(c.chip.accessibilityHint(), QString::fromUtf8(c.hint));
        EXPECT_EQ(c.chip.color(), c.color);
        EXPECT_GT(c.chip.size().width(), 0);
    }
}

TEST(ProcessingChipTest, AReadySongOrNoStatusTakesNoSpace)
{
    ProcessingChip ready;
    ready.status = QStringLiteral("ready");
    // A default chip has no status at all and must behave like the ready one: no label and an
    // empty size, so a layout can leave it out.
    for (const ProcessingChip& chip : {ready, ProcessingChip{}}) {
        EXPECT_TRUE(chip.isEmpty());
        EXPECT_TRUE(chip.size().isEmpty());
        EXPECT_TRUE(chip.label().isEmpty());
    }
}

}  // namespace
