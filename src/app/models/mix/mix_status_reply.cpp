/*
 * Turns a status reply into one MixStatusReply and returns at the first failed check, so a caller
 * never receives a half-filled value. The top-level values and the theme come first, then the two
 * results taken from `eligible`, then the pools and the remaining blocks. The theme, generation,
 * playback and warm blocks each get a reader of their own, named after the block, and each of
 * these needs its own failure check because the outer reader does not see what went wrong inside
 * it. Pool and audio values are read without such a check and cannot fail the reply.
 */
#include "models/mix/mix_status_reply.h"

#include "models/mix/audio_wake_reading.h"
#include "models/mix/mix_limit_status.h"
#include "utils/json_object_array.h"
#include "utils/json_object_reader.h"
#include "utils/text_one_of.h"

#include <simdjson.h>

namespace {

std::optional<QString> nonEmpty(std::optional<QString> text)
{
    // An empty text counts as absent, which is what keeps `shortfallReason` and `shortfallCode`
    // never empty.
    return text && !text->isEmpty() ? text : std::nullopt;
}

// The member object of `parent`, or none when it is absent or no object.
std::optional<simdjson::dom::object> memberObject(const std::optional<simdjson::dom::object>& parent, const QString& key)
{
    // The parent may itself be absent, so a reply without a `pool` block gives no status for
    // either collection instead of an error.
    if (!parent)
        return std::nullopt;
    return JsonObjectReader(*parent).optionalObject(key.toStdString());
}

// Takes the reader by mutable reference, since the caller checks that same reader for failure once
// the theme has been read.
MixStatusReply::Theme readTheme(JsonObjectReader& theme)
{
    MixStatusReply::Theme read;
    read.description = theme.nullableString("description").value_or(QString());
    read.embeddingFailed = theme.optionalBool("embedding_failed");
    // An absent flag does not equal true either, so a reason sent without a failure is not looked
    // at and can neither be kept nor fail the reply.
    if (read.embeddingFailed == true)
        read.embeddingFailureReason = theme.nullableString("embedding_failure_reason");
    read.steeringEvidence = textOneOf(theme.optionalString("steering_evidence"), {"none", "partial", "full"});
    read.steeringSource = textOneOf(theme.optionalString("steering_source"), {"canonical", "local", "mixed", "none"});
    read.shortfallClips = theme.optionalWholeNumber("shortfall_clips");
    read.shortfallReason = nonEmpty(theme.optionalString("shortfall_reason"));
    read.shortfallCode = nonEmpty(theme.optionalString("shortfall_code"));
    return read;
}

MixStatusReply::Generation readGeneration(JsonObjectReader& generation)
{
    MixStatusReply::Generation read;
    // Comparing with true folds an absent flag into false. The surplus counts stay optional, so
    // "not sent" remains different from 0.
    read.mixRunning = generation.optionalBool("mix_running") == true;
    read.generating = generation.optionalBool("generating") == true;
    read.surplus = generation.optionalWholeNumber("surplus");
    read.surplusTarget = generation.optionalWholeNumber("surplus_target");
    if (const std::optional<simdjson::dom::object> refusal = generation.optionalObject("start_refusal")) {
        JsonObjectReader reader(*refusal);
        read.startRefusal.message = reader.nullableString("message");
        read.startRefusal.error = reader.nullableString("error");
        read.startRefusal.ready = reader.optionalInt("ready");
        read.startRefusal.required = reader.optionalInt("required");
        // The nested reader ends with this block, so its error is handed to `generation` under the
        // key's name; without that, fromWire's check of the generation reader would miss it.
        if (reader.failed())
            failNested(generation, "start_refusal", reader.error());
    }
    return read;
}

// Works through a const reader that nobody checks for failure, so a mistyped audio value leaves
// its field unset and the rest of the reply stays usable.
MixStatusReply::Audio readAudio(const JsonObjectReader& audio)
{
    MixStatusReply::Audio read;
    read.streamOpen = audio.optionalBool("stream_open");
    read.streamDead = audio.optionalBool("stream_dead");
    read.audioOutputDegraded = audio.optionalBool("audio_output_degraded");
    read.audioState = AudioWakeReading::knownState(audio.optionalString("audio_state"));
    read.audioWakingSeconds = AudioWakeReading::wakingSeconds(audio.optionalNumber("audio_waking_seconds"));
    return read;
}

// The collection's status from its block in `pool` and its configuration in `collections`.
PoolCollectionStatus readPool(std::optional<simdjson::dom::object> status, std::optional<simdjson::dom::object> config)
{
    PoolCollectionStatus read;
    // The configuration wins as soon as it has the key, even if its list is empty; the names in
    // the status block are used only when the configuration or its key is absent.
    if (config && JsonObjectReader(*config).contains("playlists"))
        read.playlistNames = JsonObjectReader(*config).optionalStringList("playlists");
    else if (status)
        read.playlistNames = JsonObjectReader(*status).optionalStringList("playlist_names");
    // Returns only after the names are set, so a collection that is configured but has no status
    // still reports its playlists.
    if (!status)
        return read;
    const JsonObjectReader block(*status);
    read.poolLoaded = block.optionalBool("pool_loaded");
    read.clipCount = block.optionalWholeNumber("clip_count");
    read.hiddenExcluded = block.optionalWholeNumber("hidden_excluded");
    read.instrumentalExcluded = block.optionalWholeNumber("instrumental_excluded");
    // Presence is kept apart from the value, so a key sent without a usable number can be told
    // from a key that was not sent.
    read.hasClipCount = block.contains("clip_count");
    read.hasHiddenExcluded = block.contains("hidden_excluded");
    read.hasInstrumentalExcluded = block.contains("instrumental_excluded");
    read.rebuilding = block.optionalBool("rebuilding") == true;
    read.rebuildId = block.optionalString("rebuild_id");
    read.unresolvedPlaylistNames = block.optionalStringList("unresolved_playlist_names");
    return read;
}

// A collection short of unplayed songs for the mix quality. An empty main
// pool that still counts songs is between refills, not short.
std::optional<MixQualityShortfall> readShortfall(const QString& collection, const QString& label,
                                                 std::optional<simdjson::dom::object> status)
{
    if (!status)
        return std::nullopt;
    const JsonObjectReader block(*status);
    const std::optional<double> floor = block.optionalNumber("fresh_floor");
    const std::optional<double> resident = block.optionalNumber("fresh_resident");
    // Both numbers are needed, and reaching the floor is enough: with a floor of 40, a resident
    // count of 40 gives no shortfall and 39 gives one.
    if (!floor || !resident || *resident >= *floor)
        return std::nullopt;
    const std::optional<double> clipCount = block.optionalNumber("clip_count");
    // With 0 resident and a clip count of 120 the main pool is passed over; with a clip count of
    // 0, or none sent, it is reported. The vocals pool has no such exception.
    if (collection == PoolCollectionStatus::kMain && *resident == 0 && clipCount && *clipCount > 0)
        return std::nullopt;
    return MixQualityShortfall{label, qint64(*floor), qint64(*resident)};
}

}  // namespace

Expected<MixStatusReply, MixStatusReply::Error> MixStatusReply::fromWire(simdjson::dom::object reply, MixLimitReadWarnings& mixLimitWarnings)
{
    JsonObjectReader reader(reply);
    MixStatusReply read;
    read.mixName = reader.nullableString("mix_name");
    // The fallback 0 stands for an absent key. A mistyped one also passes through here as 0, but
    // it leaves the reader failed, and the check below then drops the whole result.
    read.compsegCount = reader.strictOptionalWholeNumber("compseg_count").value_or(0);
    read.totalDownbeats = reader.strictOptionalNumber("total_downbeats").value_or(0);
    if (const std::optional<simdjson::dom::object> theme = reader.optionalObject("theme")) {
        JsonObjectReader themeReader(*theme, "theme");
        read.theme = readTheme(themeReader);
        if (themeReader.failed())
            return Error(themeReader.error());
    }
    // Placed before `eligible` is decoded, so a mistyped top-level value is reported ahead of a
    // malformed block. A theme failure has already returned by now and takes precedence over both.
    if (reader.failed())
        return Error(reader.error());

    // Two decoders read the same field for different results, and either one failing ends the
    // reply with a PoolWireException instead of a DecodeError.
    Expected<TierExclusionStages, PoolWireException> stages = TierExclusionStages::fromWire(reader.field("eligible"));
    if (!stages)
        return Error(stages.error());
    Expected<EligibleResidency, PoolWireException> residency = EligibleResidency::fromWire(reader.field("eligible"));
    if (!residency)
        return Error(residency.error());
    read.exclusionStages = std::move(stages).value();
    read.residency = std::move(residency).value();

    const std::optional<simdjson::dom::object> pool = reader.optionalObject("pool");
    const std::optional<simdjson::dom::object> collections = reader.optionalObject("collections");
    // Whatever is not the main collection is written to `vocalsPool`, so a further entry in
    // kCollections would overwrite the vocals status. Shortfalls are appended in the order of that
    // list.
    for (const auto& [collection, label] : PoolCollectionStatus::kCollections) {
        const std::optional<simdjson::dom::object> status = memberObject(pool, collection);
        (collection == PoolCollectionStatus::kMain ? read.mainPool : read.vocalsPool) =
            readPool(status, memberObject(collections, collection));
        if (std::optional<MixQualityShortfall> shortfall = readShortfall(collection, label, status))
            read.qualityShortfalls.append(*shortfall);
    }

    if (const std::optional<simdjson::dom::object> generation = reader.optionalObject("generation")) {
        JsonObjectReader generationReader(*generation, "generation");
        read.generation = readGeneration(generationReader);
        if (generationReader.failed())
            return Error(generationReader.error());
    }
    // Read for its warnings only: the mix limit that counts comes with the engine state.
    (void)MixLimitStatus::fromWire(reader.field("mix_limit"), mixLimitWarnings);
    read.mixRestore = MixRestoreNotice::fromWire(reader.field("mix_restore"));
    if (const std::optional<simdjson::dom::object> playback = reader.optionalObject("playback")) {
        JsonObjectReader playbackReader(*playback, "playback");
        // An absent `engine_reachable` counts as unreachable, while `is_playing` stays unset when
        // unknown. The playhead is read strictly, so a mistyped one fails the reply.
        read.playback = Playback{playbackReader.optionalBool("engine_reachable") == true,
                                 playbackReader.optionalBool("is_playing"),
                                 playbackReader.strictOptionalNumber("playhead_downbeat").value_or(0)};
        if (playbackReader.failed())
            return Error(playbackReader.error());
    }
    if (const std::optional<simdjson::dom::object> audio = reader.optionalObject("audio"))
        read.audio = readAudio(JsonObjectReader(*audio));
    if (const std::optional<simdjson::dom::object> warm = reader.optionalObject("warm")) {
        JsonObjectReader warmReader(*warm, "warm");
        read.warm = Warm{warmReader.nullableString("warm_phase")};
        if (warmReader.failed())
            return Error(warmReader.error());
    }
    return read;
}
