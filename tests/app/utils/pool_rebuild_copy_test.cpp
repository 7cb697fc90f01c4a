/*
 * Checks the label for a switch of songs, which is put together from the lane and an optional list
 * of playlist names.
 */
#include "utils/pool_rebuild_copy.h"

#include <gtest/gtest.h>

namespace {

TEST(PoolRebuildCopyTest, LabelByLaneAndPlaylists)
{
    const QStringList two{QStringLiteral("Road Trip"), QStringLiteral("Chill")};
    // No list and an empty list differ: the first leaves the target out, the second reads as
    // "Everything". One name is quoted, while two become a count. "main" and "section" share the
    // wording "the main songs".
    const struct {
        const char* lane;
        std::optional<QStringList> names;
        const char* label;
    } cases[] = {
        {"vocals", std::nullopt, "Switching the vocals…"},
        {"main", std::nullopt, "Switching the main songs…"},
        {"vocals", QStringList(), "Switching the vocals to Everything…"},
        {"section", QStringList(), "Switching the main songs to Everything…"},
        {"main", QStringList{QStringLiteral("Road Trip")}, "Switching the main songs to \"Road Trip\"…"},
        {"vocals", QStringList{QStringLiteral("Road Trip")}, "Switching the vocals to \"Road Trip\"…"},
        {"main", two, "Switching the main songs to 2 playlists…"},
        {"vocals", two, "Switching the vocals to 2 playlists…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PoolRebuildCopy::poolRebuildLabel(QString::fromUtf8(c.lane), c.names), QString::fromUtf8(c.label));
    }
}

}  // namespace
