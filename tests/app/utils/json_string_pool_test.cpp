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

// The pool keeps its own copy of each text: the bytes a text came from may
// be written over by the next document parsed into the same buffer.
TEST(JsonStringPool, KeepsItsTextsWhenTheBytesTheyCameFromChange)
{
    JsonStringPool pool;
    std::string buffer = "instrumental-clip-0001";
    const QString first = pool.text(std::string_view(buffer));
    buffer = "instrumental-clip-0002";
    const QString second = pool.text(std::string_view(buffer));
    const std::string again = "instrumental-clip-0001";
    EXPECT_EQ(pool.text(std::string_view(again)).constData(), first.constData());
    EXPECT_EQ(first, QStringLiteral("instrumental-clip-0001"));
    EXPECT_EQ(second, QStringLiteral("instrumental-clip-0002"));

    std::string longer(10000, 'x');  // more than one block of kept texts
    const QString longText = pool.text(std::string_view(longer));
    longer.assign(10000, 'y');
    EXPECT_EQ(pool.text(std::string_view(std::string(10000, 'x'))).constData(), longText.constData());
    EXPECT_EQ(pool.text(std::string_view(again)).constData(), first.constData());
}

}  // namespace
