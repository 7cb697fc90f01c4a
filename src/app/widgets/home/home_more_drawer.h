#pragma once

#include "widgets/home/home_coverage_body.h"
#include "widgets/home/home_dashboard_page_inputs.h"
#include "widgets/home/home_live_pool_body.h"

#include <QWidget>

#include <functional>
#include <optional>

class HomeActivityList;
class PipelinePanel;
class QVBoxLayout;

// The home's "More" drawer: a way to add music, the mix source while a mix
// runs, the song-preparation figures and the recent activity, in a card
// whose header says in one line how preparing goes. What it holds is made
// when it is first opened: until then only the header follows the inputs.
class HomeMoreDrawer final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onAddMusic;
        HomeLivePoolBody::Actions livePool;
        HomeCoverageBody::Actions coverage;
        std::function<void()> onToggle;
    };

    static inline const QString kKey = QStringLiteral("home-more-drawer");

    explicit HomeMoreDrawer(Actions actions, QWidget* parent = nullptr);

    void setInputs(const HomeDashboardPageInputs& inputs);
    void setExpanded(bool expanded);

private:
    void ensureContent();
    void applyToContent();

    Actions _actions;
    std::optional<HomeDashboardPageInputs> _inputs;  // the latest, for content made later
    QWidget* _content;
    PipelinePanel* _panel;
    QWidget* _mixSource = nullptr;
    HomeLivePoolBody* _livePool = nullptr;
    HomeCoverageBody* _coverage = nullptr;
    HomeActivityList* _activity = nullptr;
};
