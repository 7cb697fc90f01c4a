/*
 * Checks how a song's id and its optional directory entry become the names, sort keys and labels
 * that a listener sees. A readable id such as "A - B" supplies artist and title wherever the entry
 * has none. An id that is a generated code must not reach the screen, so a placeholder takes its
 * place. The same titles, folded to plain lower-case letters, decide the order of the list and the
 * letter of each section.
 */
#include "models/clip/clip_id.h"
#include "models/clip/clip_item.h"
#include "models/clip/display_identity.h"
#include "utils/display_collation.h"
#include "utils/json_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

// A lower-case slug followed by 12 hex digits; the cases below change one of these properties at a
// time.
const QString kMintedId = QStringLiteral("my-song-0123456789ab");
// The other generated form, with "ca-" and 32 hex digits.
const QString kCloudId = QStringLiteral("ca-0123456789abcdef0123456789abcdef");

// An unreadable fixture is reported here, so a decode error in the result comes from the entry's
// content and not from broken JSON.
Expected<ClipItem, DecodeError> fromEntry(const QString& clipId, std::string_view entryJson)
{
    const JsonDocument document = JsonDocument::parse(entryJson);
    EXPECT_TRUE(document.ok());
    return ClipItem::fromDirectoryEntry(clipId, document.root());
}

}  // namespace

// Sends each title through collationKey directly and through an item built from an id, so the sort
// key of an item cannot drift away from the shared folding.
TEST(ClipItem, CollationKeysAndSectionLetters)
{
    struct Case {
        const char* name;
        QString title;
        QString key;
        QString section;
    };
    // Characters before the first Latin letter or digit are dropped, and later ones stay:
    // "(Intro)" gives "intro)". If there is no such character, as in "!!!" or the Greek title, the
    // whole title is kept. The section is the key's first letter in upper case, "#" for a digit
    // and "~" for the rest.
    const Case cases[] = {
        {"accent folded", QStringLiteral("Émile"), QStringLiteral("emile"), QStringLiteral("E")},
        {"leading punctuation and spaces dropped", QStringLiteral("  ¡Hola!"), QStringLiteral("hola!"), QStringLiteral("H")},
        {"sharp s", QStringLiteral("Straße"), QStringLiteral("strasse"), QStringLiteral("S")},
        {"capital ligature", QStringLiteral("Œuvre"), QStringLiteral("oeuvre"), QStringLiteral("O")},
        {"thorn and eth", QStringLiteral("Þórð"), QStringLiteral("thord"), QStringLiteral("T")},
        {"nothing to drop to", QStringLiteral("!!!"), QStringLiteral("!!!"), QStringLiteral("~")},
        {"leading digit", QStringLiteral("42nd Street"), QStringLiteral("42nd street"), QStringLiteral("#")},
        {"accented lower case", QStringLiteral("éclair"), QStringLiteral("eclair"), QStringLiteral("E")},
        {"bracketed", QStringLiteral("(Intro)"), QStringLiteral("intro)"), QStringLiteral("I")},
        {"dotted capital I takes the full lower case", QStringLiteral("İstanbul"), QStringLiteral("i\u0307stanbul"),
         QStringLiteral("I")},
        {"Greek beside Latin", QStringLiteral("Ωmega Été "), QStringLiteral("mega ete"), QStringLiteral("M")},
        {"Greek only", QStringLiteral("Ωμέγα"), QStringLiteral("ωμέγα"), QStringLiteral("~")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(collationKey(c.title), c.key);
        const ClipItem item = ClipItem::fromClipId(QStringLiteral("Someone - ") + c.title);
        EXPECT_EQ(item.sortKey(), c.key);
        EXPECT_EQ(item.sectionLetter(), c.section);
    }
    // An untitled song sorts after every title and has no letter.
    const ClipItem untitled = ClipItem::fromClipId(kMintedId);
    // U+FFFF is the highest 16-bit code unit, which puts the key behind those of real titles, and
    // the id after it gives untitled songs an order among themselves.
    EXPECT_EQ(untitled.sortKey(), QString(QChar(0xFFFF)) + kMintedId);
    EXPECT_EQ(untitled.sectionLetter(), QStringLiteral("~"));
}

TEST(ClipItem, ByDisplayTitleOrdersFoldedTitlesThenIdsThenUntitled)
{
    std::vector<ClipItem> items{
        ClipItem::fromClipId(QStringLiteral("Z - b")),
        ClipItem::fromClipId(QStringLiteral("B - Á")),
        ClipItem::fromClipId(kCloudId),
        ClipItem::fromClipId(QStringLiteral("A - a")),
    };
    // byDisplayTitle answers with a signed number, while std::sort wants a strict "comes before",
    // hence the test for less than zero.
    std::sort(items.begin(), items.end(),
              [](const ClipItem& a, const ClipItem& b) { return ClipItem::byDisplayTitle(a, b) < 0; });
    QStringList order;
    for (const ClipItem& item : items)
        order.append(item.clipId());
    // "a" and "Á" fold to the same key, so the ids break the tie and "A - a" comes before "B - Á".
    // The generated id has no title and goes last.
    EXPECT_EQ(order, (QStringList{QStringLiteral("A - a"), QStringLiteral("B - Á"), QStringLiteral("Z - b"), kCloudId}));
}

TEST(ClipItem, OpaqueIdsAreNeverShown)
{
    struct Case {
        const char* name;
        QString id;
        bool opaque;
    };
    // The near misses each break one rule, such as 11 hex digits where 12 are needed, and must
    // then be treated as ordinary readable names.
    const Case cases[] = {
        {"minted slug", kMintedId, true},
        {"cloud id", kCloudId, true},
        {"upper-case letter", QStringLiteral("My-song-0123456789ab"), false},
        {"11 hex digits", QStringLiteral("my-song-0123456789a"), false},
        {"upper-case hex", QStringLiteral("my-song-0123456789AB"), false},
        {"plain words", QStringLiteral("My Song"), false},
        {"empty", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isOpaqueMintedId(c.id), c.opaque);
        const ClipItem item = ClipItem::fromClipId(c.id);
        if (c.opaque) {
            EXPECT_TRUE(item.artist().isEmpty());
            EXPECT_TRUE(item.title().isEmpty());
            EXPECT_TRUE(item.artists().isEmpty());
            // The title itself stays empty, so code can still tell that there is none; the
            // ellipsis appears only in the display texts.
            EXPECT_EQ(item.displayTitle(), QStringLiteral("…"));
            EXPECT_EQ(item.displayTitleWithVersion(), QStringLiteral("…"));
            EXPECT_EQ(item.proseLabel(), QStringLiteral("that song"));
            EXPECT_EQ(clipIdentityLabel(item), QStringLiteral("…"));
        } else if (!c.id.isEmpty()) {
            // A readable id without a separator is a title as a whole. The empty id is checked for
            // nothing more than not being opaque.
            EXPECT_EQ(item.title(), c.id);
            EXPECT_EQ(item.displayTitle(), c.id);
        }
    }
}

TEST(ClipItem, ReadableIdsSplitAtTheFirstSeparator)
{
    const ClipItem nested = ClipItem::fromClipId(QStringLiteral("A - B - C"));
    EXPECT_EQ(nested.artist(), QStringLiteral("A"));
    // Only the first " - " splits, so a title may contain the separator itself.
    EXPECT_EQ(nested.title(), QStringLiteral("B - C"));
    EXPECT_EQ(nested.artists(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(clipIdentityLabel(nested), QStringLiteral("A - B - C"));

    // An empty artists list and a null title count as not given, so both come from the id. The
    // version has no such source and is taken from the entry, trimmed for the label.
    const auto entry = fromEntry(QStringLiteral("X - Y"), R"({"artists": [], "title": null, "version": " Live "})");
    ASSERT_TRUE(entry.ok());
    EXPECT_EQ(entry->artist(), QStringLiteral("X"));
    EXPECT_EQ(entry->title(), QStringLiteral("Y"));
    EXPECT_EQ(entry->artists(), QStringList{QStringLiteral("X")});
    EXPECT_EQ(clipIdentityLabel(*entry), QStringLiteral("X - Y (Live)"));

    // Without an artists list the id's artist stands in; the entry's own title stays.
    const auto titled = fromEntry(QStringLiteral("X - Y"), R"({"title": "Z"})");
    ASSERT_TRUE(titled.ok());
    EXPECT_EQ(titled->artists(), QStringList{QStringLiteral("X")});
    EXPECT_EQ(titled->artist(), QStringLiteral("X"));
    EXPECT_EQ(titled->title(), QStringLiteral("Z"));
}

TEST(ClipItem, DirectoryEntryTrimsAndChecksTexts)
{
    const auto named = fromEntry(kMintedId, R"({"artists": [" Ann ", "", 7], "title": "  Hello  "})");
    ASSERT_TRUE(named.ok());
    EXPECT_EQ(named->title(), QStringLiteral("Hello"));
    // The single artist is the list's first entry with its spaces kept. Trimming, dropping the
    // empty entry and turning 7 into text show up in the joined line below.
    EXPECT_EQ(named->artist(), QStringLiteral(" Ann "));
    EXPECT_EQ(named->displayArtists(), QStringLiteral("Ann, 7"));
    EXPECT_EQ(clipIdentityLabel(*named), QStringLiteral("Ann, 7 - Hello"));

    // An artist without a title of its own shows the artists alone.
    const auto artistOnly = fromEntry(kMintedId, R"({"artists": ["Ann"], "title": "  "})");
    ASSERT_TRUE(artistOnly.ok());
    EXPECT_EQ(clipIdentityLabel(*artistOnly), QStringLiteral("Ann"));

    // A number is accepted as an artist but not as a title: here it is an error that names the
    // field.
    const auto badTitle = fromEntry(QStringLiteral("x"), R"({"title": 5})");
    ASSERT_FALSE(badTitle.ok());
    EXPECT_EQ(badTitle.error().code, DecodeError::Code::WrongType);
    EXPECT_EQ(badTitle.error().field, "title");

    // Having no entry at all is no error; the id alone gives the names, and the last argument
    // comes back as isPlayed.
    const auto noEntry = ClipItem::fromDirectoryEntry(QStringLiteral("A - B"), std::nullopt, true);
    ASSERT_TRUE(noEntry.ok());
    EXPECT_TRUE(noEntry->isPlayed());
    EXPECT_EQ(noEntry->title(), QStringLiteral("B"));
}

TEST(DisplayIdentity, TitlesAndArtistLines)
{
    EXPECT_EQ(titleWithVersion(QStringLiteral("Song"), QStringLiteral("Live")), QStringLiteral("Song (Live)"));
    // A version without a title gives nothing, not a lone "(Live)".
    EXPECT_EQ(titleWithVersion(QString(), QStringLiteral("Live")), QString());
    EXPECT_EQ(titleWithVersion(QStringLiteral(" Song "), QStringLiteral("  ")), QStringLiteral("Song"));
    EXPECT_EQ(artistLine({QStringLiteral(" A "), QString(), QStringLiteral("B")}, QStringLiteral("Z")),
              QStringLiteral("A, B"));
    // With no usable artist the fallback is returned as it is, spaces included, while names from
    // the list are trimmed.
    EXPECT_EQ(artistLine({QStringLiteral("  ")}, QStringLiteral(" Z ")), QStringLiteral(" Z "));
}

TEST(ClipId, AlternativePreviewLabels)
{
    struct Case {
        const char* name;
        QString label;
        QString clipId;
        std::optional<int> segment;
        QString expected;
    };
    // Segments count from 0 and sections from 1, so segment 2 reads "section 3". A "#2" at the end
    // of the label is removed when it repeats the segment number; with segment 1 it stays, giving
    // "Song #2, section 2". Without a segment no section is added.
    const Case cases[] = {
        {"matching suffix replaced by the section", QStringLiteral(" Song #2 "), QStringLiteral("x"), 2,
         QStringLiteral("Song, section 3")},
        {"other suffix kept", QStringLiteral("Song #2"), QStringLiteral("x"), 1, QStringLiteral("Song #2, section 2")},
        {"unknown label and opaque id", QStringLiteral("<unknown>"), kMintedId, std::nullopt, QStringLiteral("…")},
        {"unknown label falls back to a readable id", QStringLiteral("<unknown>"), QStringLiteral("A - B"), 0,
         QStringLiteral("A - B, section 1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(alternativePreviewLabel(c.label, c.clipId, c.segment), c.expected);
    }
}
