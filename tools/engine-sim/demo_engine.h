#pragma once

#include "demo_mix.h"
#include "engine_sim.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <set>
#include <string>
#include <utility>
#include <vector>

// The engine state of `make run`: a demo mix of 48 sections over songs of
// the synthetic library, with vocals and timed words in all three lanes,
// that plays in real time at the mix tempo and starts over at its end. Like
// an engine it pushes a playback report every second, its engine state every
// two seconds and after each transport change, and a mix view update when
// the playhead enters another section. It answers the link's own requests
// (the cold-open burst, the heartbeat, the mix status, the boot state and the
// update check), the host's transport and lane gestures, the support actions
// and the registration of a guest with its join secret; other actions are
// refused with "unsupported_action".
class DemoEngine final : public QObject {
    Q_OBJECT

public:
    static constexpr int kSectionCount = 48;
    static constexpr double kBpm = 124.0;
    // The secret of the demo's join link: a guest that presents it is let in.
    static inline const QString kJoinSecret = QStringLiteral("demo-join-secret");

    // A mix of `sectionCount` sections; measurements serve long ones.
    explicit DemoEngine(EngineSim& sim, int sectionCount = kSectionCount);

    // Answers "demo_remix", a request of benchmarks alone: a new mix of the
    // same size, its songs moved on by one, pushed as the engine's view of the
    // mix, as a real engine does when an edit changes the mix.
    void answerRemix();
    // Writes each mix reply a turn after its request came, as an engine that
    // builds it off its loop would: the answers to requests sent after it go
    // out first. By default every request is answered in the order it came.
    void deferMixReplies() { _mixReplyDeferred = true; }
    // Pushes the engine's view of the mix to every client now, as the engine
    // does when the playhead enters another section.
    void publishMixView();
    // Acknowledges the transport and lane gestures with the playback report
    // as it stands after them, as some engine builds do, in place of a bare
    // "success".
    void setAcksCarryPlayback(bool carry) { _acksCarryPlayback = carry; }
    [[nodiscard]] double playheadDownbeat() const;
    [[nodiscard]] bool playing() const { return _playing; }
    [[nodiscard]] const std::vector<DemoMix::Section>& sections() const { return _sections; }

private:
    using Frame = EngineSim::Frame;

    void answerGestures();
    void answerAlternatives();
    void answerGuests();
    void sendMixContent(int client, const Frame& request);
    void setPlaying(bool playing);
    void seek(double downbeat);
    void pulse();
    [[nodiscard]] int sectionAt(double downbeat) const;
    [[nodiscard]] Frame playbackState() const;
    [[nodiscard]] Frame playbackReply() const;
    [[nodiscard]] Frame engineState() const;
    [[nodiscard]] Frame engineStateReply() const;
    [[nodiscard]] Frame mixStatusReply() const;
    [[nodiscard]] Frame mixContent() const;
    [[nodiscard]] Frame mixContentReply() const;
    [[nodiscard]] Frame bootStateReply() const;
    [[nodiscard]] static Frame capabilitiesReply();
    [[nodiscard]] static Frame queuedDropsReply();

    EngineSim& _sim;
    std::vector<DemoMix::Section> _sections;
    PreparedMember _segments;
    int _remixes = 0;
    bool _mixReplyDeferred = false;
    Frame _directory;
    double _totalDownbeats = 0;
    bool _playing = true;
    bool _acksCarryPlayback = false;
    double _anchorDownbeat = 0;
    QElapsedTimer _sinceAnchor;
    QString _activeLane = QStringLiteral("main");
    QTimer _pulse;
    int _pulses = 0;
    int _shownSection = -1;
    std::vector<std::string> _edits;  // kinds of the vocal edits, newest last
    std::set<std::pair<std::string, int>> _rejectedVocals;  // clip id and segment index
};
