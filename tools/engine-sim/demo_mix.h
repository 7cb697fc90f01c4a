#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Mix content in the engine's wire form: single sections and lines for
// scripted scenarios, and a generated mix of any length (songs, transitions,
// alternative main songs and timed vocals in all three lanes) for pictures
// and speed measurements.
namespace DemoMix {

using Frame = nlohmann::ordered_json;

struct Line {
    std::string clipId;
    std::string text;
    double start = 0;
    double end = 0;
    std::optional<std::string> segrefId{};
    std::optional<int> lineIndex{};
    bool timed = false;  // one word timing per word, spread evenly over the line
};

struct Section {
    double start = 0;
    double length = 0;
    std::string clipId;
    int compsegIndex = 0;
    double bpm = 124;
    std::string energy = "M";
    bool isTransition = false;
    std::optional<std::string> toClipId;
    std::optional<double> fromBpm;
    std::optional<double> toBpm;
    std::vector<std::string> secondaryMains;
    std::vector<Line> mainLines;
    std::vector<Line> sectionLines;
    std::vector<Line> lineLines;
};

[[nodiscard]] Frame lineFrame(const Line& line, const std::string& lane);
[[nodiscard]] Frame sectionFrame(const Section& section);
// `mix_content` of a mix view update.
[[nodiscard]] Frame segmentFrames(const std::vector<Section>& sections);
[[nodiscard]] Frame mixContent(const std::vector<Section>& sections, const Frame& clipDirectory, double currentDownbeat);
// The same around segments already made (or a placeholder for them).
[[nodiscard]] Frame mixContent(Frame segments, const Frame& clipDirectory, double currentDownbeat);

// The clip id of generated song `song`: "demo-song-" and its number.
[[nodiscard]] std::string generatedSongId(int song);
// A mix of `count` sections, the same every time, over the songs `songId` names.
[[nodiscard]] std::vector<Section> generatedSections(int count,
                                                     const std::function<std::string(int)>& songId = generatedSongId);
// Titles and artists of every song the generated sections name.
[[nodiscard]] Frame generatedDirectory(const std::vector<Section>& sections);

}  // namespace DemoMix
