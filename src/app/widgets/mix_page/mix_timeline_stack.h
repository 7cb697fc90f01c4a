#pragma once

#include "state/published_value.h"

#include <QWidget>

#include <functional>

class DjControlsPanel;
class MixPageStores;
class MixStatusBanners;
class MixStore;
class PianoRoll;
class PlaybackReadout;
class ProviderRegistry;

// The mix page's stack: the timeline filling it and, floating on top, the
// readout pill, the connection status dot, the status banners and the DJ
// controls.
class MixTimelineStack final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kObjectName = QStringLiteral("mix-timeline-stack");

    using LaneTap = std::function<void(const QString& lane)>;
    using SelectTab = std::function<void(const QString& label)>;

    MixTimelineStack(const ProviderRegistry& providers, MixStore& store, MixPageStores& pageStores,
                     PublishedValue<double>& playhead, LaneTap onLaneTap, SelectTab onSelectTab, QWidget* parent);

    [[nodiscard]] PianoRoll* roll() const { return _roll; }
    [[nodiscard]] PlaybackReadout* readout() const { return _readout; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    PianoRoll* _roll;
    PlaybackReadout* _readout;
};
