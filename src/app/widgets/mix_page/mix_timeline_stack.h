#pragma once

#include "state/published_value.h"

#include <QWidget>

class EndColumn;
class MixStore;
class PlaybackReadout;
class ProviderRegistry;
class RollCanvas;
class RollViewportStore;

// The mix page's stack: the timeline filling it, the end column at its right
// edge while it follows the playhead, and floating on top the readout pill
// and the connection status dot.
class MixTimelineStack final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kObjectName = QStringLiteral("mix-timeline-stack");

    MixTimelineStack(const ProviderRegistry& providers, MixStore& store, RollViewportStore& viewport,
                     const PublishedValue<double>& playhead, QWidget* parent);

    [[nodiscard]] RollCanvas* canvas() const { return _canvas; }
    [[nodiscard]] PlaybackReadout* readout() const { return _readout; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    RollViewportStore& _viewport;
    RollCanvas* _canvas;
    EndColumn* _endColumn;
    PlaybackReadout* _readout;
};
