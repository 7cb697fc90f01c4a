#include "widgets/mix_page/mix_timeline_stack.h"

#include "constants/lane_layout.h"
#include "platform/animation_frame_ticker.h"
#include "services/album_art/album_art_images.h"
#include "state/mix_store.h"
#include "state/roll_viewport_store.h"
#include "utils/provider_registry.h"
#include "widgets/mix/status_dot.h"
#include "widgets/mix_page/playback_readout.h"
#include "widgets/timeline/end_column.h"
#include "widgets/timeline/roll_canvas.h"

MixTimelineStack::MixTimelineStack(const ProviderRegistry& providers, MixStore& store, RollViewportStore& viewport,
                                   const PublishedValue<double>& playhead, QWidget* parent)
    : QWidget(parent)
    , _viewport(viewport)
{
    setObjectName(kObjectName);
    AlbumArtImages* art = providers.find<AlbumArtImages>();
    _canvas = new RollCanvas(store, viewport, playhead, art, this);
    _endColumn = new EndColumn(store, viewport, playhead, art, Clock::system(), _canvas);
    _readout = new PlaybackReadout(providers, store, this);
    // Above the readout, as the page paints them.
    new StatusDot(store, std::make_unique<AnimationFrameTicker>(), this);
    connect(&viewport, &RollViewportStore::changed, this, &MixTimelineStack::place);
}

void MixTimelineStack::resizeEvent(QResizeEvent*)
{
    place();
}

void MixTimelineStack::place()
{
    _canvas->setGeometry(rect());
    const bool follow = _viewport.view().isFollowMode();
    _endColumn->setVisible(follow);
    if (follow) {
        const int laneHeight = int(pianoRollLaneHeight(height()));
        _endColumn->setGeometry(width() - laneHeight, 0, laneHeight, height());
        _endColumn->setTimelineWidth(width());
    }
    _readout->place(width());
}
