#pragma once

#include "models/mix/mix_segment_view.h"
#include "models/mix/selected_roll_object.h"
#include "widgets/timeline/clip_directory_lookup.h"

#include <functional>

class AlbumArtImages;
class InspectorColumn;
class InspectorDetailsSection;
class MixStore;

// Writes what the inspector says about the selected object, read afresh from
// the live mix each time: the header, the facts of each kind of object with
// their "Details" sections, and the saved plan requests. The edit controls
// are added by the inspector where the builder leaves room for them.
class InspectorFactsBuilder final {
public:
    // Where the inspector continues a body it has built: the object that was
    // found (null when it left the mix) and its Details section.
    struct Body {
        const MixSegmentView* segment = nullptr;
        std::optional<VocalLineView> run;
        InspectorDetailsSection* details = nullptr;
    };

    // What the engine detail shows: nothing until the engine state was asked for.
    struct EngineDetail {
        bool asked = false;
        bool sent = false;
    };

    InspectorFactsBuilder(const MixStore& mix, const SelectedRollObject& selected, InspectorColumn& column);

    void header(AlbumArtImages* art, const std::function<void()>& onClose);
    Body mainPart(EngineDetail engine);
    Body alternativeSong();
    Body vocalRun();
    Body transition();
    void savedRequests();

    [[nodiscard]] QString clipIdentity(const QString& clipId) { return _lookup.identity(clipId); }

private:
    void songFacts(const QString& clipId, const char* tempoLabel);
    void engineDetail(InspectorColumn& column, const MixSegmentView& segment, EngineDetail engine);
    InspectorDetailsSection* details();

    const MixStore& _mix;
    const SelectedRollObject& _selected;
    InspectorColumn& _column;
    ClipDirectoryLookup _lookup;
};
