/*
 * Feeds playlist replies as JSON text to the parser and compares the entries, each a name with an
 * optional origin. Each row of the table is a test of its own, named after the row's first member.
 */
#include "services/playlists/playlists_reply.h"

#include "support/parsed_json.h"

#include <gtest/gtest.h>

namespace {

struct PlaylistsCase {
    const char* name;
    const char* reply;
    PlaylistEntries expected;
};

class ParsePlaylistsReply : public ::testing::TestWithParam<PlaylistsCase> {};

TEST_P(ParsePlaylistsReply, ReadsNamesWithTheirOrigins)
{
    const TestSupport::ParsedJson reply(GetParam().reply);
    EXPECT_EQ(parsePlaylistsReply(reply.object()), GetParam().expected);
}

const QString kOperator = QStringLiteral("operator");

// When both members are present, `playlists` wins whole: "Other" is not added to the two entries.
// Elements that cannot give an entry are skipped without failing the rest, so the text "Loose"
// among the objects and the 5 among the names just vanish. An origin of 7 loses only the origin;
// the entry "Numbered" stays.
INSTANTIATE_TEST_SUITE_P(
    Replies, ParsePlaylistsReply,
    ::testing::Values(
        PlaylistsCase{"playlists_win_over_names",
                      R"({"playlists":[{"name":"Warm-up","origin":"operator"},{"name":"Mine"}],"playlist_names":["Other"]})",
                      {{QStringLiteral("Warm-up"), kOperator}, {QStringLiteral("Mine"), std::nullopt}}},
        PlaylistsCase{"nameless_and_non_object_elements_are_dropped",
                      R"({"playlists":[{"origin":"user"},{"name":""},"Loose",{"name":"Kept","origin":"user"}]})",
                      {{QStringLiteral("Kept"), QStringLiteral("user")}}},
        PlaylistsCase{"an_origin_that_is_no_text_is_no_origin",
                      R"({"playlists":[{"name":"Numbered","origin":7}]})",
                      {{QStringLiteral("Numbered"), std::nullopt}}},
        PlaylistsCase{"names_only_keep_empty_names",
                      R"({"playlist_names":["A","",5,"B"]})",
                      {{QStringLiteral("A"), std::nullopt}, {QString(), std::nullopt}, {QStringLiteral("B"), std::nullopt}}},
        PlaylistsCase{"neither_member_gives_nothing", R"({"status":"success"})", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
