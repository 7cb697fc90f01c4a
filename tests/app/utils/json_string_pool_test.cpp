#include "utils/json_string_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Many ids that differ in a digit or two, as clip ids do, with the pool
// growing while they arrive: each repeat gets the one shared text of its id,
// and no two ids get the same text.
TEST(JsonStringPool, SharesOneTextPerIdThroughGrowth)
{
    std::vector<std::string> ids;
    for (int song = 0; song < 3000; ++song)
        ids.push_back("song-a-" + std::to_string(song));
    ids.insert(ids.end(), {"main", "line", "section", "x", "ab"});
    JsonStringPool pool;
    std::vector<QString> first;
    for (const std::string& id : ids)
        first.push_back(pool.text(std::string_view(id)));
    for (std::size_t at = 0; at < ids.size(); ++at) {
        const std::string copy = ids[at];  // other bytes, same text
        const QString again = pool.text(std::string_view(copy));
        ASSERT_EQ(again, QString::fromStdString(ids[at]));
        EXPECT_EQ(again.constData(), first[at].constData()) << ids[at];
    }
    EXPECT_TRUE(pool.text(std::string_view()).isEmpty());
    EXPECT_EQ(pool.text(std::optional<std::string_view>()), std::nullopt);
}

}  // namespace
