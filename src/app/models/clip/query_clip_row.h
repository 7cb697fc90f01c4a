#pragma once

#include "models/clip/clip_completion.h"
#include "utils/json_dom_fwd.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// One row of a library query's reply. Only "clip_id" is required; every
// other field is none when absent or of another type, never an error.
struct QueryClipRow final {
    // None when "clip_id" is missing, not text or empty; the caller counts and drops such rows.
    static std::optional<QueryClipRow> fromWire(simdjson::dom::element value);

    [[nodiscard]] QString displayTitle() const;
    [[nodiscard]] QString displayTitleWithVersion() const;
    [[nodiscard]] QString displayArtist() const;
    [[nodiscard]] QString displayArtists() const;
    [[nodiscard]] QString identityLabel() const;
    // The engine could not yet measure one of the sound fields the library shows.
    [[nodiscard]] bool hasUnknownAnalysis() const;
    // Why the song is not ready for mashups, or none when nothing is missing.
    // An unknown gap reason is logged once per process.
    [[nodiscard]] std::optional<QString> readinessGapLabel() const;
    [[nodiscard]] std::optional<QString> readinessGapDetail() const;

    QString clipId;
    std::optional<QString> title;
    std::optional<QString> version;
    std::optional<QString> lyricsStatus;
    std::optional<QString> mixReadyGapReason;
    std::optional<QString> key;
    std::optional<QString> genreTop1;
    std::optional<QStringList> artists;
    std::optional<bool> isMixReady;
    std::optional<bool> isMainReady;
    std::optional<bool> hasMetadata;
    std::optional<bool> hasStems;
    std::optional<bool> isNonLyrical;
    std::optional<bool> hidden;
    std::optional<double> bpm;
    std::optional<double> durationSeconds;
    std::optional<double> arousal;
    // Shared, not inline: a reply holds tens of thousands of rows and most
    // screens never read the record.
    std::shared_ptr<const ClipCompletion> completion;
    QSet<QString> unknownFields;
};
