#pragma once

#include "services/gestures/transport_gestures.h"
#include "services/mix/mix_page_stores.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class InspectorSheet;
class MixInspector;
class MixStore;
class MixTimelineStack;
class PlayheadController;
class ProviderRegistry;
class RollRulerBar;

// The "Live Mix" tab: the timeline with the ruler bar over it in manual
// views, the readout pill floating on it, and the inspector of the selected
// object as a rail beside it on wide windows or a sheet under it on narrow
// ones. The host plays and pauses with the space bar while this is the
// shell's current tab. The page owns its page-scoped stores.
class MixPage final : public QWidget {
    Q_OBJECT

public:
    using LaneTap = std::function<void(const QString& lane)>;
    using SelectTab = std::function<void(const QString& label)>;

    static inline const QString kObjectName = QStringLiteral("mix-page");
    static inline const QString kRailKey = QStringLiteral("inspector_rail");
    static inline const QString kNotConnectedMessage =
        QStringLiteral("Not connected to the host. Try again once it's back.");
    static constexpr qint64 kNotConnectedMs = 2'000;
    static inline const QString kVanishedUnlabelledMessage = QStringLiteral("That selection is no longer in the mix");
    static constexpr qint64 kVanishedSelectionMs = 3'000;

    // Without a live-mix store (and so without `playhead`) the page shows no mix.
    MixPage(const ProviderRegistry& providers, PlayheadController* playhead, LaneTap onLaneTap, SelectTab onSelectTab,
            QWidget* parent = nullptr);
    ~MixPage() override;

    // Whether "Live Mix" is the shell's current tab.
    void setActiveTab(bool active);
    [[nodiscard]] bool isActiveTab() const { return _activeTab; }
    // The timeline's selection: while something is selected the inspector shows.
    void setSelectionPresent(bool selected);

    [[nodiscard]] MixPageStores& stores() { return _stores; }
    [[nodiscard]] MixTimelineStack* stack() const { return _stack; }

    // The space bar: play or pause for the host, unless a text field has the focus.
    void handleSpacebar();
    // The ruler bar's seek.
    void seek(double downbeat);

    // The space bar plays and pauses: the host's page is the shown tab.
    [[nodiscard]] bool spaceBarBound() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] bool isHost() const;
    void onStoreChanged();
    void onSelectionChanged();
    void applyRole();
    void relayout();
    void refreshSurveyAfterFrame(bool segmentsChanged);
    void showNotConnected();
    void showVanishedSelection();
    // Replaces the snack bar on screen with `message` for `durationMs`.
    void showNotice(const QString& message, qint64 durationMs);

    const ProviderRegistry& _providers;
    QPointer<MixStore> _store;
    TransportGestures _transport;
    LaneTap _onLaneTap;
    SelectTab _onSelectTab;
    MixPageStores _stores;
    MixTimelineStack* _stack = nullptr;
    RollRulerBar* _ruler = nullptr;
    InspectorSheet* _sheet = nullptr;
    QWidget* _rail = nullptr;
    MixInspector* _railInspector = nullptr;
    MixInspector* _sheetInspector = nullptr;
    bool _activeTab = false;
    bool _selected = false;
    bool _host = true;
    const void* _lastSegments = nullptr;
};
