#pragma once

#include "demo_mix.h"
#include "services/mix/mix_store_feed.h"
#include "state/mix_store.h"
#include "support/parsed_json.h"
#include "utils/json_writer.h"

#include <optional>
#include <vector>

namespace TestSupport {

// Applies sections in the engine's wire form to the store, as a mix view
// update does, with a clip directory naming every song (generated unless given).
inline void loadSections(MixStore& store, const std::vector<DemoMix::Section>& sections, double currentDownbeat = 0,
                         const std::optional<DemoMix::Frame>& directory = std::nullopt)
{
    const ParsedJson content(JsonWriter::compact(
        DemoMix::mixContent(sections, directory.value_or(DemoMix::generatedDirectory(sections)), currentDownbeat)));
    MixStoreFeed::applyMixContent(store, content.object());
}

// A section of `length` downbeats from `start` with nothing in it but its song.
inline DemoMix::Section plainSection(double start, double length, int compseg, const std::string& clipId = "demo-song-1")
{
    DemoMix::Section section;
    section.start = start;
    section.length = length;
    section.compsegIndex = compseg;
    section.clipId = clipId;
    return section;
}

}  // namespace TestSupport
