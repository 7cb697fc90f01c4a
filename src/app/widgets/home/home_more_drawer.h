#pragma once

#include "widgets/home/home_coverage_body.h"
#include "widgets/home/home_live_pool_body.h"

#include <QWidget>

#include <functional>

class HomeActivityList;
class PipelinePanel;
struct HomeDashboardPageInputs;

// The home's "More" drawer: a way to add music, the mix source while a mix
// runs, the song-preparation figures and the recent activity, in a card
// whose header says in one line how preparing goes.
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
    std::function<void()> _onAddMusic;
    PipelinePanel* _panel;
    QWidget* _mixSource;
    HomeLivePoolBody* _livePool;
    HomeCoverageBody* _coverage;
    HomeActivityList* _activity;
};
