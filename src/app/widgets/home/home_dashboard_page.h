#pragma once

#include "widgets/home/home_dashboard_page_inputs.h"
#include "widgets/settings/settings_services.h"

#include <QWidget>

#include <functional>

class HomeCardSlot;
class HomeFirstRunBody;
class HomeMoreDrawer;
class HomeScrollCue;
class HomeStatusHeader;
class QScrollArea;
class QVBoxLayout;

// The drawing half of the host's Home tab: a status header that opens the
// settings panel in place, then by layout either the first-run entry or the
// cards of a working library, and the "More" drawer with the mix source,
// the song-preparation figures and the recent activity. Every action calls
// back into the home host; the page keeps only its three view flags
// (drawer open, settings open, scroll cue shown) across rebuilds.
class HomeDashboardPage final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const QString& address)> onSettingsSave;
        std::function<void()> onAddMusic;
        std::function<void(const QString& playlist)> onAddToLiveMix;
        std::function<void()> onOpenLibrary;
        std::function<void()> onProcessNow;
        std::function<void()> onStopProcessing;
    };

    static inline const QString kObjectName = QStringLiteral("home-dashboard-page");

    // `settings` builds the settings panel the first time the header opens it.
    HomeDashboardPage(HomeDashboardPageInputs inputs, Actions actions, SettingsServices settings,
                      QWidget* parent = nullptr);
    ~HomeDashboardPage() override;

    // A rebuild: new figures and cards, the view flags kept.
    void setInputs(HomeDashboardPageInputs inputs);
    [[nodiscard]] const HomeDashboardPageInputs& inputs() const { return _inputs; }

    [[nodiscard]] bool isMoreExpanded() const { return _moreExpanded; }
    [[nodiscard]] bool isSettingsExpanded() const { return _settingsExpanded; }
    [[nodiscard]] bool isScrollCueShown() const { return _showScrollCue; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void apply();
    // The first-run entry is made when first shown, or given the host's entry card to hold.
    void ensureFirstRunBody();
    void toggleSettings();
    void toggleMore();
    // Follows the list's scroll position: the cue shows while more than
    // 1 px lies below, changed after the current frame.
    void watchExtent();
    void placeScrollCue();

    HomeDashboardPageInputs _inputs;
    Actions _actions;
    SettingsServices _settings;
    bool _moreExpanded = false;
    bool _settingsExpanded = false;
    bool _showScrollCue = false;
    QScrollArea* _list = nullptr;
    HomeCardSlot* _updateBanner = nullptr;
    HomeStatusHeader* _header = nullptr;
    HomeCardSlot* _resumeCard = nullptr;
    HomeCardSlot* _currentMixCard = nullptr;
    HomeCardSlot* _playlistShelf = nullptr;
    HomeCardSlot* _guestAccessSection = nullptr;
    QVBoxLayout* _column = nullptr;
    HomeFirstRunBody* _firstRun = nullptr;
    HomeMoreDrawer* _moreDrawer = nullptr;
    HomeScrollCue* _scrollCue = nullptr;
};
