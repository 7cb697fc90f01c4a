/*
 * Checks how one clip directory entry is decoded as part of a whole mix update. contentWithEntry
 * wraps a raw JSON entry in a small mix block and runs MixContentUpdate::fromJson on it, and both
 * tests then look the entry up by its clip id. The first test covers entries that decode,
 * including those that lean on the clip id for missing names. The second covers wrong types, where
 * the entry is left out and reported in unreadableClipEntry while the update itself still
 * succeeds.
 */
#include "models/mix/clip_directory_entry.h"

#include "models/mix/mix_content_update.h"
#include "utils/json_document.h"

#include <gtest/gtest.h>

#include <simdjson.h>
#include <string>

namespace {

// A mix content block whose clip directory holds `entry` for "Robyn - Honey"
// beside one good entry for "other".
Expected<MixContentUpdate, DecodeError> contentWithEntry(std::string_view entry)
{
    // The entry is spliced in as raw JSON text, so a row can pass an object or a bare string. The
    // two closing braces end clip_directory and the outer object.
    const std::string json = R"({"clip_directory":{"other":{"title":"Other"},"Robyn - Honey":)" + std::string(entry) + "}}";
    const JsonDocument document = JsonDocument::parse(json);
    EXPECT_TRUE(document.ok());
    // value_unsafe skips the simdjson type check, which is fine here because the text built above
    // is an object at its root.
    return MixContentUpdate::fromJson(document.root().get_object().value_unsafe());
}

TEST(ClipDirectoryEntryTest, DecodesEveryMemberOnceAndNamesAnAbsentSongFromItsId)
{
    struct Case {
        const char* name;
        std::string_view entry;
        QString title;
        QStringList artists;
        std::optional<double> bpm;
        std::optional<QString> key;
        std::optional<QString> camelot;
    };
    // The id "Robyn - Honey" supplies the fallback: the part before the dash becomes the artist
    // and the part after it the title. The two fall back separately, so the last row gives a title
    // and still takes Robyn from the id.
    const Case cases[] = {
        {"every member", R"({"artists":["Robyn","Kleerup"],"title":" Honey ","version":"Live","bpm":122.5,"key":"A minor","camelot":"8A"})",
         QStringLiteral("Honey"), {QStringLiteral("Robyn"), QStringLiteral("Kleerup")}, 122.5, QStringLiteral("A minor"),
         QStringLiteral("8A")},
        {"no member: named from the clip id", "{}", QStringLiteral("Honey"), {QStringLiteral("Robyn")}, std::nullopt,
         std::nullopt, std::nullopt},
        {"null members read as absent", R"({"title":null,"artists":null,"bpm":null,"key":null})", QStringLiteral("Honey"),
         {QStringLiteral("Robyn")}, std::nullopt, std::nullopt, std::nullopt},
        {"an empty key is none", R"({"title":"Honey","key":"","camelot":""})", QStringLiteral("Honey"),
         {QStringLiteral("Robyn")}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Expected<MixContentUpdate, DecodeError> update = contentWithEntry(row.entry);
        ASSERT_TRUE(update.ok());
        EXPECT_EQ(update->unreadableClipEntry, std::nullopt);
        ASSERT_TRUE(update->clipDirectory.has_value());
        ASSERT_TRUE(update->clipDirectory->contains(QStringLiteral("Robyn - Honey")));
        const ClipDirectoryEntry& entry = update->clipDirectory->value(QStringLiteral("Robyn - Honey"));
        EXPECT_EQ(entry.item.clipId(), QStringLiteral("Robyn - Honey"));
        EXPECT_EQ(entry.item.title(), row.title);
        EXPECT_EQ(entry.item.artists(), row.artists);
        EXPECT_EQ(entry.bpm, row.bpm);
        EXPECT_EQ(entry.key, row.key);
        EXPECT_EQ(entry.camelot, row.camelot);
    }
}

TEST(ClipDirectoryEntryTest, AMistypedMemberNamesItselfAndLeavesOnlyItsEntryOut)
{
    struct Case {
        const char* name;
        std::string_view entry;
        std::string field;
    };
    // The expected field is the path down to the wrong value, with the clip id used as it stands,
    // spaces included. When the entry itself has the wrong type, the path ends at the id.
    const Case cases[] = {
        {"entry is no object", R"("Honey")", "clip_directory.Robyn - Honey"},
        {"title is a number", R"({"title":7})", "clip_directory.Robyn - Honey.title"},
        {"version is a list", R"({"title":"Honey","version":["Live"]})", "clip_directory.Robyn - Honey.version"},
        {"artists is text", R"({"title":"Honey","artists":"Robyn"})", "clip_directory.Robyn - Honey.artists"},
        {"bpm is text", R"({"title":"Honey","bpm":"fast"})", "clip_directory.Robyn - Honey.bpm"},
        {"key is a number", R"({"title":"Honey","key":5})", "clip_directory.Robyn - Honey.key"},
        {"camelot is true", R"({"title":"Honey","key":"A minor","camelot":true})", "clip_directory.Robyn - Honey.camelot"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Expected<MixContentUpdate, DecodeError> update = contentWithEntry(row.entry);
        ASSERT_TRUE(update.ok()) << "one unreadable song does not reject the mix";
        ASSERT_TRUE(update->unreadableClipEntry.has_value());
        EXPECT_EQ(update->unreadableClipEntry->code, DecodeError::Code::WrongType);
        EXPECT_EQ(update->unreadableClipEntry->field, row.field);
        EXPECT_FALSE(update->clipDirectory->contains(QStringLiteral("Robyn - Honey")));
        // The neighbour must still decode, so a wrong type costs one entry and not the directory.
        EXPECT_EQ(update->clipDirectory->value(QStringLiteral("other")).item.title(), QStringLiteral("Other"));
    }
}

}  // namespace
