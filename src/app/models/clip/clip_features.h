#pragma once

#include "models/clip/clip_completion.h"
#include "models/mix/genre_candidate.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"
#include "utils/json_value.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The full analysed record of one library song: sound scalars, genres, the
// user's curation (hidden, favourite, rating, tags, metadata edits) and its
// readiness for mixes.
struct ClipFeatures final {
    // None when "clip_id" is no non-empty text or "scalars" is no object (the
    // caller drops such songs); an error when "title", "version" or
    // "scalars"."genre_top1" is present but not text. Other malformed values
    // read as their defaults.
    static Expected<std::optional<ClipFeatures>, DecodeError> fromJson(simdjson::dom::element value);

    // The shape `fromJson` reads; fields without a value are written as null.
    [[nodiscard]] OrderedJson toJson() const;

    struct CurationChanges {
        bool clearRating = false;  // wins over `rating`
        std::optional<JsonValue> metadataEdits{};
        std::optional<qint64> rating{};
        std::optional<QStringList> tags{};
    };
    // The user's edit applied ahead of the engine's confirmation.
    [[nodiscard]] ClipFeatures copyWith(const CurationChanges& changes) const;

    // A non-empty "title" of the metadata edits.
    [[nodiscard]] std::optional<QString> overrideTitle() const;
    // A non-empty "artists" list of the metadata edits.
    [[nodiscard]] std::optional<QStringList> overrideArtists() const;
    [[nodiscard]] QString displayTitle() const;
    [[nodiscard]] QString displayArtist() const;
    [[nodiscard]] QString displayArtists() const;

    QString clipId;
    std::optional<QString> title;
    std::optional<QStringList> artists;
    std::optional<QString> version;
    double danceability = 0;
    double valence = 0;
    double arousal = 0;
    double moodAggressive = 0;
    double moodHappy = 0;
    double moodSad = 0;
    double moodRelaxed = 0;
    std::optional<QString> genreTop1;
    std::optional<std::vector<GenreCandidate>> genreTop3;
    QMap<QString, QString> modelVersions;
    bool hidden = false;
    bool favorite = false;
    std::optional<qint64> rating;
    QStringList tags;
    JsonValue metadataEdits = JsonValue::emptyObject();
    bool isMixReady = false;
    bool hasMetadata = false;
    QString lyricsStatus;
    bool isNonLyrical = false;
    QStringList missingStems;
    std::optional<QString> mixReadyGapReason;
    std::optional<ClipCompletion> completion;

    bool operator==(const ClipFeatures&) const = default;
};
