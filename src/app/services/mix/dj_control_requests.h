#pragma once

class SavedMixRequests;
class TimelineRequests;
class WebSocketService;

// What the host's DJ controls ask of the engine: smooth seeks here; the
// target tempo through the saved-mix requests and undo of the last timeline
// edit through the timeline requests.
class DjControlRequests final {
public:
    DjControlRequests(WebSocketService& link, TimelineRequests& timeline, SavedMixRequests& savedMixes)
        : _link(link)
        , _timeline(timeline)
        , _savedMixes(savedMixes)
    {
    }

    // Tracked gestures; true when the frame went out.
    bool seekRelative(double offsetDownbeats);
    bool seekDownbeat(double downbeat);

    [[nodiscard]] TimelineRequests& timeline() const { return _timeline; }
    [[nodiscard]] SavedMixRequests& savedMixes() const { return _savedMixes; }

    [[nodiscard]] bool isConnected() const;

private:
    WebSocketService& _link;
    TimelineRequests& _timeline;
    SavedMixRequests& _savedMixes;
};
