#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// The JSON forms of texts in the engine's replies.
namespace SimJson {
[[nodiscard]] std::string utf8(const QString& text);
[[nodiscard]] nlohmann::ordered_json textList(const QStringList& texts);
}  // namespace SimJson

// One song of the synthetic library, with every field a library query reads.
struct SyntheticSong {
    QString clipId;
    QString title;
    std::optional<QString> version;
    QStringList artists;
    std::optional<double> bpm;  // none: the analysis has not measured it
    double durationSeconds = 0;
    QString key;
    QString genre;
    double arousal = 0;
    double danceability = 0;
    double valence = 0;
    double moodHappy = 0;
    double moodSad = 0;
    double moodRelaxed = 0;
    double moodAggressive = 0;
    bool isMixReady = false;
    bool isMainReady = false;
    bool hasStems = false;
    bool hidden = false;
    bool isNonLyrical = false;
    QString lyricsStatus;
    std::optional<QString> gapReason;
    qint64 addedAt = 0;  // epoch seconds
    std::optional<int> rating;
    QStringList tags;
    QStringList playlists;
    // Case-folded texts for search and sort.
    QString titleKey;
    QString artistKey;
    QString clipIdKey;
};

// A library of any size made by one deterministic rule: song `i` is the same
// in every run, so tests, benchmarks and `make run` see the same songs.
// Two playlists hold some of them: "Warm-up" and "Singalongs".
class SyntheticLibrary final {
public:
    explicit SyntheticLibrary(int size);

    [[nodiscard]] static SyntheticSong song(int index);
    [[nodiscard]] const std::vector<SyntheticSong>& songs() const { return _songs; }
    [[nodiscard]] int size() const { return int(_songs.size()); }

    // The song as a "query_clips" row carrying the fields of the given
    // projection bands ("identity", "readiness", "curation", "metrics",
    // "scalars", "genre"); "clip_id" always.
    [[nodiscard]] static nlohmann::ordered_json wireRow(const SyntheticSong& song, const QStringList& bands);

private:
    std::vector<SyntheticSong> _songs;
};
