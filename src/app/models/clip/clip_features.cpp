/*
 * Decodes one song's JSON object into a record, writes a record back as JSON, and works out the
 * title and artist texts to show for it. Decoding has a strict part and a lenient one: the id, the
 * scalars object and three texts are checked first and can end the decode, after which the
 * remaining members fall back to defaults. The display methods look at the user's metadata edits
 * first, then at the record's own values, then at what a readable clip id tells. The methods that
 * work on a record are const, so an edit yields a changed copy.
 */
#include "models/clip/clip_features.h"

#include "models/clip/clip_id.h"
#include "models/clip/display_identity.h"
#include "utils/json_object_reader.h"
#include "utils/json_or_null.h"
#include "utils/json_string_list.h"
#include "utils/json_value_text.h"
#include "utils/ordered_json_of.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

using simdjson::dom::element;

namespace {

// Candidates with a text label and a numeric confidence; none when nothing usable is left.
std::optional<std::vector<GenreCandidate>> genreCandidatesOf(const JsonObjectReader& scalars)
{
    const auto list = scalars.optionalArray("genre_top3");
    if (!list)
        return std::nullopt;
    std::vector<GenreCandidate> candidates;
    for (element item : *list) {
        // A bad candidate is dropped on its own and the rest keep their order: [{"label": "rock",
        // "confidence": 0.7}, {"label": "pop"}] gives just the rock entry.
        if (!item.is_object())
            continue;
        const JsonObjectReader candidate(item.get_object().value_unsafe());
        const auto label = candidate.optionalString("label");
        const auto confidence = candidate.optionalNumber("confidence");
        if (label && confidence)
            candidates.push_back({*label, *confidence});
    }
    // An absent list and one without a usable entry end up the same, so a decoded record never
    // holds an empty list and `toJson` writes null for both.
    if (candidates.empty())
        return std::nullopt;
    return candidates;
}

// A missing object gives an empty map. Values go through `jsonValueText` instead of being required
// to be text, and a key that occurs twice keeps its last value.
QMap<QString, QString> textMapOf(const JsonObjectReader& reader, std::string_view key)
{
    QMap<QString, QString> map;
    if (const auto object = reader.optionalObject(key)) {
        for (const auto member : *object)
            map.insert(jsonQString(member.key), jsonValueText(member.value));
    }
    return map;
}

// Folds "no usable flag" into false, so a readiness or curation flag is set only by a boolean true
// in the reply.
bool exactlyTrue(const JsonObjectReader& reader, std::string_view key)
{
    return reader.optionalBool(key).value_or(false);
}

}  // namespace

Expected<std::optional<ClipFeatures>, DecodeError> ClipFeatures::fromJson(element value)
{
    // None is returned as a successful value here and below, so a caller has to check for an error
    // and for an empty result separately.
    if (!value.is_object())
        return std::optional<ClipFeatures>();
    JsonObjectReader reader(value.get_object().value_unsafe());
    const auto clipId = reader.optionalString("clip_id");
    const auto scalarsObject = reader.optionalObject("scalars");
    if (!clipId || clipId->isEmpty() || !scalarsObject)
        return std::optional<ClipFeatures>();
    // A second reader with its own failure state: an error met inside "scalars" does not show up
    // in `reader`, which is why both are checked below.
    JsonObjectReader scalars(*scalarsObject, "scalars");

    ClipFeatures record;
    record.clipId = *clipId;
    record.title = reader.nullableString("title");
    record.version = reader.nullableString("version");
    record.genreTop1 = scalars.nullableString("genre_top1");
    // The nullable reads above note a wrong type in their reader instead of returning it, so these
    // checks must follow all three of them. When both readers failed, the outer object's error is
    // the one reported.
    if (reader.failed())
        return reader.error();
    if (scalars.failed())
        return scalars.error();

    // From here on nothing can fail the decode. `artists` stays optional, so a missing list is
    // written back as null, while tags and missing stems turn into empty lists.
    record.artists = jsonMemberTexts(reader, "artists");
    // A missing scalar reads as 0, so the record cannot tell it from a measured 0, and `toJson`
    // writes 0 for it.
    record.danceability = scalars.optionalNumber("danceability").value_or(0);
    record.valence = scalars.optionalNumber("valence").value_or(0);
    record.arousal = scalars.optionalNumber("arousal").value_or(0);
    record.moodAggressive = scalars.optionalNumber("mood_aggressive").value_or(0);
    record.moodHappy = scalars.optionalNumber("mood_happy").value_or(0);
    record.moodSad = scalars.optionalNumber("mood_sad").value_or(0);
    record.moodRelaxed = scalars.optionalNumber("mood_relaxed").value_or(0);
    record.genreTop3 = genreCandidatesOf(scalars);
    record.modelVersions = textMapOf(reader, "model_versions");

    // Without a "curation" object the members keep their initializers: not hidden, not favourite,
    // no rating, no tags and an empty object of edits.
    if (const auto curationObject = reader.optionalObject("curation")) {
        const JsonObjectReader curation(*curationObject, "curation");
        record.hidden = exactlyTrue(curation, "hidden");
        record.favorite = exactlyTrue(curation, "favorite");
        record.rating = curation.optionalWholeNumber("rating");
        record.tags = jsonMemberTexts(curation, "tags").value_or(QStringList());
        // Edits that are not an object are ignored and the empty object stays, so on a decoded
        // record the override methods always search an object.
        if (const auto edits = curation.field("metadata_edits"); edits && edits->is_object())
            record.metadataEdits = orderedJsonOf(*edits);
    }

    record.isMixReady = exactlyTrue(reader, "is_mix_ready");
    record.hasMetadata = exactlyTrue(reader, "has_metadata");
    record.lyricsStatus = reader.optionalString("lyrics_status").value_or(QString());
    record.isNonLyrical = exactlyTrue(reader, "is_non_lyrical");
    record.missingStems = jsonMemberTexts(reader, "missing_stems").value_or(QStringList());
    record.mixReadyGapReason = reader.optionalString("mix_ready_gap_reason");
    // A malformed completion does not fail the song: `fromWire` turns it into an error state that
    // is kept in the record.
    record.completion = ClipCompletion::fromWire(reader.field("completion"));
    return std::optional<ClipFeatures>(std::move(record));
}

OrderedJson ClipFeatures::toJson() const
{
    // Starts as null and becomes an array only when there are candidates, so "no genres" is
    // written as null and not as [].
    OrderedJson genres = nullptr;
    if (genreTop3) {
        genres = OrderedJson::array();
        for (const GenreCandidate& candidate : *genreTop3)
            genres.push_back(candidate.toJson());
    }
    OrderedJson versions = OrderedJson::object();
    // QMap iterates in key order, so equal maps are written in the same order whatever order their
    // members arrived in.
    for (auto it = modelVersions.cbegin(); it != modelVersions.cend(); ++it)
        versions[JsonWriter::utf8(it.key())] = JsonWriter::utf8(it.value());

    OrderedJson json = OrderedJson::object();
    json["clip_id"] = JsonWriter::utf8(clipId);
    json["title"] = jsonOrNull(title);
    json["artists"] = artists ? jsonStringList(*artists) : OrderedJson(nullptr);
    json["version"] = jsonOrNull(version);
    // nlohmann::json reads a braced list as an object only if each element is a pair whose first
    // part is a string. An entry that breaks this pattern would turn the whole value into an
    // array.
    json["scalars"] = {{"danceability", danceability},
                       {"valence", valence},
                       {"arousal", arousal},
                       {"mood_aggressive", moodAggressive},
                       {"mood_happy", moodHappy},
                       {"mood_sad", moodSad},
                       {"mood_relaxed", moodRelaxed},
                       {"genre_top1", jsonOrNull(genreTop1)},
                       {"genre_top3", std::move(genres)}};
    json["model_versions"] = std::move(versions);
    json["curation"] = {{"hidden", hidden},
                        {"favorite", favorite},
                        {"rating", jsonOrNull(rating)},
                        {"tags", jsonStringList(tags)},
                        {"metadata_edits", *metadataEdits}};
    json["is_mix_ready"] = isMixReady;
    json["has_metadata"] = hasMetadata;
    json["lyrics_status"] = JsonWriter::utf8(lyricsStatus);
    json["is_non_lyrical"] = isNonLyrical;
    json["missing_stems"] = jsonStringList(missingStems);
    json["mix_ready_gap_reason"] = jsonOrNull(mixReadyGapReason);
    // Unlike the other optional members, the key is left out when there is no completion. Reading
    // it back gives none again, since `fromWire` takes an absent value as none.
    if (completion)
        json["completion"] = completion->toWire();
    return json;
}

ClipFeatures ClipFeatures::copyWith(const CurationChanges& changes) const
{
    // Members without a change keep their value. A present but empty tag list is a change and
    // removes all tags, whereas `rating` without a value means "keep", which is why removing a
    // rating needs its own flag: with `clearRating` set and a rating of 4 given, the copy has no
    // rating.
    ClipFeatures copy = *this;
    if (changes.clearRating)
        copy.rating.reset();
    else if (changes.rating)
        copy.rating = changes.rating;
    if (changes.tags)
        copy.tags = *changes.tags;
    if (changes.metadataEdits)
        copy.metadataEdits = *changes.metadataEdits;
    return copy;
}

std::optional<QString> ClipFeatures::overrideTitle() const
{
    const auto edit = metadataEdits->find("title");
    // The order of the tests matters: the end iterator must not be dereferenced, and `get_ref`
    // throws on a value that is not a string. An empty edited title counts as no edit, so the
    // record's own title shows again.
    if (edit == metadataEdits->end() || !edit->is_string() || edit->get_ref<const std::string&>().empty())
        return std::nullopt;
    return QString::fromStdString(edit->get<std::string>());
}

std::optional<QStringList> ClipFeatures::overrideArtists() const
{
    const auto edit = metadataEdits->find("artists");
    // Refusing an empty array here is what allows `displayArtist` to call `first()` without a
    // check.
    if (edit == metadataEdits->end() || !edit->is_array() || edit->empty())
        return std::nullopt;
    QStringList names;
    // Each element adds exactly one name, so the list is as long as the array and cannot be empty.
    for (const OrderedJson& name : *edit)
        names.append(jsonValueText(name));
    return names;
}

QString ClipFeatures::displayTitle() const
{
    if (auto edited = overrideTitle())
        return *edited;
    // Ends up empty when there is neither a title nor a readable id; no placeholder is put in at
    // this level.
    return titleOrReadableIdTitle(title, clipId);
}

QString ClipFeatures::displayArtist() const
{
    if (auto edited = overrideArtists())
        return edited->first();
    return firstArtistOrReadableIdArtist(artists, clipId);
}

QString ClipFeatures::displayArtists() const
{
    // The edited list replaces the record's artists as a whole; the two are not merged. If no name
    // is left to join, the line falls back to `displayArtist`, so a song without artists and with
    // the id "Artist - Title" still shows "Artist".
    return artistLine(overrideArtists().value_or(artists.value_or(QStringList())), displayArtist());
}
