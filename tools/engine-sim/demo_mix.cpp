/*
 * Turns sections and vocal lines into the JSON of a mix, and makes up both from plain arithmetic
 * on the section index. generatedSections() builds the plan, generatedDirectory() reads clip ids
 * back out of it, and mixContent() wraps the two; segmentFrames(), sectionFrame() and lineFrame()
 * nest inside one another on the way. Nothing is kept between calls and nothing is random, so
 * equal arguments give equal output as long as `songId` does too.
 */
#include "demo_mix.h"

#include <iterator>
#include <set>
#include <sstream>

namespace DemoMix {

namespace {

constexpr const char* kLyrics[] = {
    "Lights come up over the water",  "Every street is singing tonight", "Hold on hold on to the chorus",
    "Fade into the morning",          "We were young and we were loud",  "Turn it up until the ceiling shakes",
    "Dancing on the edge of summer",  "Call my name across the floor",   "All the colours running together",
    "Never let the rhythm go",        "Stay a little longer with me",    "Hands up if you feel it now",
};
constexpr const char* kTitleWords[] = {"Neon", "Harbour", "Golden", "Midnight", "Echo",   "Velvet",
                                       "River", "Static", "Bloom",  "Comet",    "Summer", "Signal"};
constexpr const char* kArtists[] = {"The Demo Band", "Lumen Avenue", "Kite Parade", "Marla Vee", "Northbound"};
constexpr const char* kEnergies[] = {"L", "M", "H", "0"};

std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The braces fill Line in its declared field order. `lyric` wraps round the table but must not be
// negative, or the index would be too.
Line generatedLine(const std::string& clipId, double start, double end, const std::string& reference, int index,
                   int lyric)
{
    return {clipId, kLyrics[lyric % int(std::size(kLyrics))], start, end, reference, index, true};
}

}  // namespace

Frame lineFrame(const Line& line, const std::string& lane)
{
    Frame frame = {{"clip_id", line.clipId},
                   {"text", line.text},
                   {"start_downbeat", line.start},
                   {"end_downbeat", line.end},
                   {"lane", lane}};
    // Times are spread evenly over the words: six words from 1 to 4 give a step of 0.5, so the
    // first runs 1 to 1.5 and the last 3.5 to 4.
    if (line.timed) {
        const std::vector<std::string> words = wordsOf(line.text);
        Frame timings = Frame::array();
        const double step = words.empty() ? 0.0 : (line.end - line.start) / double(words.size());
        for (std::size_t i = 0; i < words.size(); ++i)
            timings.push_back({{"s", line.start + step * double(i)}, {"e", line.start + step * double(i + 1)}, {"c", 0.9}});
        frame["words"] = std::move(timings);
        frame["word_quality"] = 0.9;
    }
    // Unset options leave their key out rather than writing null.
    if (line.segrefId)
        frame["segref_id"] = *line.segrefId;
    if (line.lineIndex)
        frame["line_index"] = *line.lineIndex;
    return frame;
}

Frame sectionFrame(const Section& section)
{
    const auto lines = [](const std::vector<Line>& source, const std::string& lane) {
        Frame list = Frame::array();
        for (const Line& line : source)
            list.push_back(lineFrame(line, lane));
        return list;
    };
    Frame frame = {{"start_downbeat", section.start},
                   {"downbeats", section.length},
                   {"instrumental_clip_id", section.clipId},
                   {"is_transition", section.isTransition},
                   {"bpm", section.bpm},
                   {"compseg_index", section.compsegIndex},
                   {"segment_type", section.energy}};
    // In a transition the section's own clip is the outgoing song, so it is written under both
    // keys.
    if (section.isTransition)
        frame["from_clip_id"] = section.clipId;
    if (section.toClipId)
        frame["to_clip_id"] = *section.toClipId;
    if (section.fromBpm)
        frame["from_bpm"] = *section.fromBpm;
    if (section.toBpm)
        frame["to_bpm"] = *section.toBpm;
    Frame mains = Frame::array();
    for (std::size_t i = 0; i < section.secondaryMains.size(); ++i)
        mains.push_back({{"to_clip_id", section.secondaryMains[i]}, {"is_transition", false}, {"original_index", i}});
    frame["secondary_mains"] = std::move(mains);
    frame["main_vocal_lines"] = lines(section.mainLines, "main");
    frame["section_vocal_lines"] = lines(section.sectionLines, "section");
    frame["line_vocal_lines"] = lines(section.lineLines, "line");
    return frame;
}

Frame segmentFrames(const std::vector<Section>& sections)
{
    Frame segments = Frame::array();
    for (const Section& section : sections)
        segments.push_back(sectionFrame(section));
    return segments;
}

Frame mixContent(const std::vector<Section>& sections, const Frame& clipDirectory, double currentDownbeat)
{
    return mixContent(segmentFrames(sections), clipDirectory, currentDownbeat);
}

Frame mixContent(Frame segments, const Frame& clipDirectory, double currentDownbeat)
{
    return {{"mix_name", "Demo mix"},
            {"current_downbeat", currentDownbeat},
            {"segments", std::move(segments)},
            {"undo_last_available", false},
            {"plan_intents_honored", true},
            {"plan_intents", Frame::array()},
            {"clip_directory", clipDirectory}};
}

// The number has to stay at the end, where generatedDirectory() reads it back to pick the title,
// artist and tempo.
std::string generatedSongId(int song)
{
    return "demo-song-" + std::to_string(song);
}

// Lays `count` sections end to end, each starting where the one before stops; `count` must not be
// negative. Features switch on by the remainder of the index, so one section can have several at
// once: section 0 has lines in all three lanes.
std::vector<Section> generatedSections(int count, const std::function<std::string(int)>& songId)
{
    constexpr double kLengths[] = {16, 8, 16, 12};
    // At least 8 songs, then one per three sections: 12 sections share 8 songs, 60 use 20. With 8
    // or more, the offsets 1, 2, 3 and 5 used for the next song and the extra vocals cannot lead
    // back to the section's own song number.
    const int songs = std::max(8, count / 3);
    std::vector<Section> sections;
    sections.reserve(std::size_t(count));
    double start = 0;
    for (int i = 0; i < count; ++i) {
        Section section;
        section.start = start;
        section.length = kLengths[i % int(std::size(kLengths))];
        section.compsegIndex = i;
        section.clipId = songId(i % songs);
        section.bpm = 118 + (i % 5) * 3;
        section.energy = kEnergies[i % int(std::size(kEnergies))];
        // Every fifth section leads into the song and tempo of the next index: section 4 goes from
        // 130 to 118.
        if (i % 5 == 4) {
            section.isTransition = true;
            section.toClipId = songId((i + 1) % songs);
            section.fromBpm = section.bpm;
            section.toBpm = 118 + ((i + 1) % 5) * 3;
        }
        // Sections 1, 5, 9 and so on get three to five alternatives. Section 1 gets four, which
        // with 8 songs are 0, 5, 2 and 7.
        if (i % 4 == 1) {
            for (int alternative = 0; alternative < 3 + i % 3; ++alternative)
                section.secondaryMains.push_back(songId((i + 7 + alternative * 5) % songs));
        }
        const std::string reference = "ref-" + std::to_string(i);
        // The two lines touch and share one reference, told apart by their index. The last ends at
        // 7, inside even the shortest section of 8.
        section.mainLines = {generatedLine(section.clipId, start + 1, start + 4, reference + "-m", 0, i),
                             generatedLine(section.clipId, start + 4, start + 7, reference + "-m", 1, i + 1)};
        if (i % 2 == 0) {
            const std::string vocal = songId((i + 3) % songs);
            section.sectionLines = {generatedLine(vocal, start + 2, start + 5, reference + "-s", 0, i + 2),
                                    generatedLine(vocal, start + 5, start + 8, reference + "-s", 1, i + 3)};
            // A further song laid over both lines above (4 to 9 against 2 to 5 and 5 to 8) gives
            // overlapping vocals within one lane.
            if (i % 6 == 0)
                section.sectionLines.push_back(generatedLine(songId((i + 5) % songs), start + 4, start + 9, reference + "-o", 0, i + 4));
        }
        if (i % 3 == 0)
            section.lineLines = {generatedLine(songId((i + 2) % songs), start + 3, start + 6, reference + "-l", 0, i + 5)};
        sections.push_back(std::move(section));
        start += sections.back().length;
    }
    return sections;
}

Frame generatedDirectory(const std::vector<Section>& sections)
{
    // The set gives each id one entry and sorts them as text, so song 10 comes before song 2.
    std::set<std::string> ids;
    for (const Section& section : sections) {
        ids.insert(section.clipId);
        for (const std::string& alternative : section.secondaryMains)
            ids.insert(alternative);
        for (const std::vector<Line>* lines : {&section.mainLines, &section.sectionLines, &section.lineLines}) {
            for (const Line& line : *lines)
                ids.insert(line.clipId);
        }
    }
    Frame directory = Frame::object();
    for (const std::string& id : ids) {
        // Generated ids end in their song number; any other id is named by its characters.
        const std::size_t digits = id.find_last_not_of("0123456789") + 1;
        int number = 0;
        // For "demo-song-12" `digits` is 10 and the number 12; an id of digits alone gives 0, as
        // npos + 1 wraps. The digits must fit an int, or std::stoi throws.
        if (digits < id.size()) {
            number = std::stoi(id.substr(digits));
        } else {
            // Summed as unsigned so that characters above 127 cannot make a negative table index.
            for (const char c : id)
                number += static_cast<unsigned char>(c);
        }
        // Song 5 becomes "Velvet Golden", from places 5 and 38 % 12 = 2. The two places always lie
        // 3 or 9 apart, so no title repeats a word.
        const std::string title = std::string(kTitleWords[number % int(std::size(kTitleWords))]) + " "
                                  + kTitleWords[(number * 7 + 3) % int(std::size(kTitleWords))];
        directory[id] = {{"title", title},
                         {"artists", Frame::array({kArtists[number % int(std::size(kArtists))]})},
                         {"bpm", 118 + (number % 5) * 3}};
    }
    return directory;
}

}  // namespace DemoMix
