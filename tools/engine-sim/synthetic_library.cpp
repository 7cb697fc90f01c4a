/*
 * Turns a song index into a complete song by arithmetic alone, without a clock or a random source.
 * The fields use different moduli, so unusual combinations turn up too: song 49 is a live version
 * without a tempo. The constructor stores songs 0 to size - 1, and wireRow() writes a song as JSON
 * limited to the requested bands. The SimJson helpers do the text conversion here and in the code
 * that builds replies.
 */
#include "synthetic_library.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace {

using Frame = nlohmann::ordered_json;

// The table lengths feed the modulo arithmetic below, so adding or removing an entry changes the
// titles and clip ids of existing songs.
constexpr std::array kAdjectives = {
    "Golden", "Silent", "Electric", "Midnight", "Crimson", "Velvet", "Broken", "Neon", "Wild", "Hollow",
    "Paper", "Summer", "Frozen", "Distant", "Lucky", "Burning", "Quiet", "Restless", "Silver", "Sleepless",
    "Gentle", "Heavy", "Little", "Lonely", "Shining", "Falling", "Endless", "Secret", "Bitter", "Sweet",
    "Faded", "Rising", "Northern", "Southern", "Painted", "Hidden", "Savage", "Tender", "Open", "Final"};
constexpr std::array kNouns = {
    "River", "Heart", "Highway", "Ocean", "Fire", "Garden", "Mirror", "Skyline", "Thunder", "Window",
    "Harbour", "Echo", "Lantern", "Desert", "Avenue", "Horizon", "Satellite", "Shadow", "Morning", "Dance",
    "Letter", "Island", "Machine", "Signal", "Season", "Feather", "Kingdom", "Radio", "Station", "Daydream",
    "Orchard", "Compass", "Canyon", "Parade", "Runaway", "Circuit", "Meadow", "Voyage", "Anthem", "Tide"};
constexpr std::array kArtistFirst = {"The Velvet", "Neon", "Lola", "The Paper", "Marco", "Silver",
                                     "Ana", "The Northern", "Kid", "Ruby", "DJ", "The Midnight",
                                     "Oscar", "Mira", "The Electric"};
constexpr std::array kArtistSecond = {"Owls", "Rivera", "Hearts", "Lights", "Kings", "Waves",
                                      "Bloom", "Foxes", "Sparks", "Tides"};
constexpr int kArtistCount = int(kArtistFirst.size() * kArtistSecond.size());
constexpr std::array kGenres = {"pop", "rock", "electronic---house", "hip-hop", "jazz", "soul",
                                "indie", "folk", "latin", "disco", "r&b", "ambient"};
constexpr std::array kKeys = {"C", "Cm", "C#", "C#m", "D", "Dm", "Eb", "Ebm", "E", "Em", "F", "Fm",
                              "F#", "F#m", "G", "Gm", "Ab", "Abm", "A", "Am", "Bb", "Bbm", "B", "Bm"};
constexpr qint64 kFirstAddedAt = 1'700'000'000;

// The remainder picks the first part and the quotient the second: 119 gives 119 % 15 = 14 and 119
// / 15 = 7, "The Electric Foxes". Numbers 0 to 149 give 150 different names.
QString artistName(int number)
{
    return QString::fromLatin1(kArtistFirst[std::size_t(number) % kArtistFirst.size()]) + u' '
           + QString::fromLatin1(kArtistSecond[std::size_t(number) / kArtistFirst.size() % kArtistSecond.size()]);
}

// A number in [0, 1) that depends only on the index and a salt.
double unitValue(int index, std::uint32_t salt)
{
    // Unsigned arithmetic wraps by definition, so the value is the same on every platform. The
    // shifts bring high bits down into the low ones, and the result moves in steps of 0.001 up to
    // 0.999.
    std::uint32_t x = std::uint32_t(index) * 2654435761U ^ salt * 2246822519U;
    x ^= x >> 15;
    x *= 2246822519U;
    x ^= x >> 13;
    return double(x % 1000) / 1000.0;
}

using SimJson::textList;
using SimJson::utf8;

// Absent text becomes JSON null, so the key stays in the row.
Frame optionalText(const std::optional<QString>& text)
{
    return text ? Frame(utf8(*text)) : Frame(nullptr);
}

}  // namespace

std::string SimJson::utf8(const QString& text)
{
    return text.toStdString();
}

nlohmann::ordered_json SimJson::textList(const QStringList& texts)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString& text : texts)
        list.push_back(utf8(text));
    return list;
}

SyntheticLibrary::SyntheticLibrary(int size)
{
    // A negative size cast straight to size_t would be huge and make reserve() throw; clamped, it
    // gives an empty library.
    _songs.reserve(std::size_t(std::max(size, 0)));
    for (int i = 0; i < size; ++i)
        _songs.push_back(song(i));
}

SyntheticSong SyntheticLibrary::song(int i)
{
    SyntheticSong song;
    const std::size_t words = kAdjectives.size() * kNouns.size();
    // The adjective changes with each song and the noun after every 40: song 41 takes entry 1 of
    // both, "Silent Heart".
    song.title = QString::fromLatin1(kAdjectives[std::size_t(i) % kAdjectives.size()]) + u' '
                 + QString::fromLatin1(kNouns[std::size_t(i) / kAdjectives.size() % kNouns.size()]);
    // The 1,600 word pairs then repeat, and the number keeps titles unique: song 1600 is "Golden
    // River 2".
    if (const int round = i / int(words); round > 0)
        song.title += u' ' + QString::number(round + 1);
    // Live wins where both rules match, as for song 85.
    if (i % 9 == 4)
        song.version = QStringLiteral("Live");
    else if (i % 13 == 7)
        song.version = QStringLiteral("Remix");
    // 7919 shares no factor with 150, so any 150 songs in a row have different first artists. The
    // product needs 64 bits, since it passes the int range above index 271,181.
    song.artists = {artistName(int((qint64(i) * 7919) % kArtistCount))};
    if (i % 11 == 6)
        song.artists.append(artistName((i * 31 + 17) % kArtistCount));
    // Only the first artist enters the id: song 4 is "The Midnight Rivera - Crimson River (Live)".
    song.clipId = song.artists.front() + QStringLiteral(" - ") + song.title
                  + (song.version ? QStringLiteral(" (") + *song.version + u')' : QString());
    // Every fiftieth song, from 49 on, has no tempo. The others lie between 70.0 and 179.9; song 1
    // gets 70 + 37 + 0.3 = 107.3.
    if (i % 50 != 49)
        song.bpm = 70 + (i * 37) % 110 + double((i * 13) % 10) / 10.0;
    song.durationSeconds = 120 + (i * 53) % 300 + 0.5;
    song.key = QString::fromLatin1(kKeys[std::size_t(i * 7) % kKeys.size()]);
    // i / 12 shifts the cycle by one after every 12 songs, so the genre order does not simply
    // repeat.
    song.genre = QString::fromLatin1(kGenres[std::size_t(i * 5 + i / 12) % kGenres.size()]);
    // Each measure has its own salt; sharing one would give a song equal values.
    song.arousal = unitValue(i, 1);
    song.danceability = unitValue(i, 2);
    song.valence = unitValue(i, 3);
    song.moodHappy = unitValue(i, 4);
    song.moodSad = unitValue(i, 5);
    song.moodRelaxed = unitValue(i, 6);
    song.moodAggressive = unitValue(i, 7);
    song.isMixReady = i % 4 != 1;
    // 9 % 4 is 1, so a song that is not main-ready is never mix-ready either. The reverse does not
    // hold: song 1 is main-ready only.
    song.isMainReady = i % 16 != 9;
    song.hasStems = song.isMixReady;
    // Song 1 lacks stems, song 5 has stale ones; a mix-ready song has no reason.
    if (!song.isMixReady)
        song.gapReason = i % 8 == 1 ? QStringLiteral("stems") : QStringLiteral("stale_stems");
    song.hidden = i % 101 == 100;
    song.isNonLyrical = i % 17 == 3;
    // Being non-lyrical goes before a failed analysis: song 258 matches both rules and gets
    // "none".
    song.lyricsStatus = song.isNonLyrical ? QStringLiteral("none")
                        : i % 23 == 5    ? QStringLiteral("failed")
                                         : QStringLiteral("complete");
    song.addedAt = kFirstAddedAt + qint64(i) * 3600;
    // Every sixth song is rated, cycling from 1 to 5: song 24 gets 5 and song 30 gets 1 again.
    if (i % 6 == 0)
        song.rating = (i / 6) % 5 + 1;
    if (i % 10 == 0)
        song.tags = {QStringLiteral("favourite")};
    if (i % 40 == 0)
        song.playlists.append(QStringLiteral("Warm-up"));
    if (i % 25 == 7)
        song.playlists.append(QStringLiteral("Singalongs"));
    // The folded keys come last because they are made from the finished title, artist and clip id.
    song.titleKey = song.title.toCaseFolded();
    song.artistKey = song.artists.front().toCaseFolded();
    song.clipIdKey = song.clipId.toCaseFolded();
    return song;
}

// Bands add up in a fixed order whatever the order of the list, and an unknown band name adds
// nothing.
Frame SyntheticLibrary::wireRow(const SyntheticSong& song, const QStringList& bands)
{
    Frame row = {{"clip_id", utf8(song.clipId)}};
    if (bands.contains(QLatin1String("identity"))) {
        row["title"] = utf8(song.title);
        row["version"] = optionalText(song.version);
        row["artists"] = textList(song.artists);
        // front() needs at least one artist, which song() always sets.
        row["artist_primary"] = utf8(song.artists.front());
    }
    if (bands.contains(QLatin1String("readiness"))) {
        row["is_mix_ready"] = song.isMixReady;
        row["is_main_ready"] = song.isMainReady;
        row["has_metadata"] = true;
        row["has_stems"] = song.hasStems;
        row["mix_ready_gap_reason"] = optionalText(song.gapReason);
        row["lyrics_status"] = utf8(song.lyricsStatus);
        row["is_non_lyrical"] = song.isNonLyrical;
        row["hidden"] = song.hidden;
        // Names the tempo as unknown when it is absent, matching the null "bpm" in the metrics
        // band.
        row["unknown_fields"] = song.bpm ? Frame::array() : Frame::array({"bpm"});
    }
    if (bands.contains(QLatin1String("curation"))) {
        row["rating"] = song.rating ? Frame(*song.rating) : Frame(nullptr);
        row["tags"] = textList(song.tags);
    }
    if (bands.contains(QLatin1String("metrics"))) {
        row["bpm"] = song.bpm ? Frame(*song.bpm) : Frame(nullptr);
        row["duration_seconds"] = song.durationSeconds;
        row["added_at"] = song.addedAt;
    }
    if (bands.contains(QLatin1String("scalars"))) {
        row["key"] = utf8(song.key);
        row["danceability"] = song.danceability;
        row["valence"] = song.valence;
        row["arousal"] = song.arousal;
        row["mood_happy"] = song.moodHappy;
        row["mood_sad"] = song.moodSad;
        row["mood_relaxed"] = song.moodRelaxed;
        row["mood_aggressive"] = song.moodAggressive;
    }
    if (bands.contains(QLatin1String("genre")))
        row["genre_top1"] = utf8(song.genre);
    return row;
}
