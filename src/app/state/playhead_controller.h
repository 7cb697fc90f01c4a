#pragma once

#include "state/published_value.h"
#include "utils/timeline/playhead_kinetics.h"

#include <QObject>

#include <memory>

class Clock;
class FrameTicker;
class MixStore;

// The one playhead of the application shell: every frame it turns the live
// mix store's playback reports into the downbeat the timeline draws
// (`shownDownbeat`), which notifies only when the value moves. The ticker
// runs from construction until `dispose`, whether the timeline shows or not.
class PlayheadController final : public QObject {
    Q_OBJECT

public:
    // Runs on the toolkit's frame ticker and the system clock.
    explicit PlayheadController(const MixStore& store, QObject* parent = nullptr);
    PlayheadController(const MixStore& store, std::unique_ptr<FrameTicker> ticker, Clock& clock,
                       QObject* parent = nullptr);
    ~PlayheadController() override;

    [[nodiscard]] PublishedValue<double>& shownDownbeat() { return _shownDownbeat; }
    [[nodiscard]] double drift() const { return _kinetics.drift(); }
    [[nodiscard]] bool isTicking() const;
    void dispose();

private:
    void onTick(qint64 elapsedUs);

    const MixStore& _store;
    std::unique_ptr<FrameTicker> _ticker;
    Clock& _clock;
    PlayheadKinetics _kinetics;
    PublishedValue<double> _shownDownbeat{0.0};
};
