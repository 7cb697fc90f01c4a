#include "widgets/home/home_more_drawer.h"

#include "constants/palette.h"
#include "widgets/home/home_activity_list.h"
#include "widgets/home/home_dashboard_page_inputs.h"
#include "widgets/home/home_preparation_copy.h"
#include "widgets/home/home_sub_header.h"
#include "widgets/home/pipeline_panel.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDrawerSpacing = 10;

}  // namespace

HomeMoreDrawer::HomeMoreDrawer(Actions actions, QWidget* parent)
    : QWidget(parent)
    , _onAddMusic(std::move(actions.onAddMusic))
{
    setObjectName(kKey);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(kDrawerSpacing);

    auto* addMusic = new QPushButton(themeIcon(ThemeIcon::libraryAdd, ThemeRoles::accentOnDark()),
                                     QStringLiteral("Add your music"), content);
    addMusic->setObjectName(QStringLiteral("home-add-music"));
    ThemeRoles::makeTextButton(addMusic, Palette::kAccent);
    connect(addMusic, &QPushButton::clicked, this, [this] {
        if (_onAddMusic)
            _onAddMusic();
    });
    column->addWidget(addMusic, 0, Qt::AlignLeft);

    _mixSource = new QWidget(content);
    auto* mixSourceColumn = new QVBoxLayout(_mixSource);
    mixSourceColumn->setContentsMargins(0, 0, 0, 0);
    mixSourceColumn->setSpacing(kDrawerSpacing);
    mixSourceColumn->addWidget(homeSubHeader(QStringLiteral("Mix source"), ThemeIcon::musicQueue, _mixSource));
    _livePool = new HomeLivePoolBody(std::move(actions.livePool), _mixSource);
    mixSourceColumn->addWidget(_livePool);
    column->addWidget(_mixSource);

    column->addWidget(homeSubHeader(QStringLiteral("Ready for mashups"), ThemeIcon::stackedCards, content));
    _coverage = new HomeCoverageBody(std::move(actions.coverage), content);
    column->addWidget(_coverage);

    column->addWidget(homeSubHeader(QStringLiteral("Recent activity"), ThemeIcon::history, content));
    _activity = new HomeActivityList(content);
    column->addWidget(_activity);

    _panel = new PipelinePanel(QStringLiteral("more"), QStringLiteral("More"), ThemeIcon::moreHorizontal, content,
                               std::move(actions.onToggle), this);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(_panel);
}

void HomeMoreDrawer::setInputs(const HomeDashboardPageInputs& inputs)
{
    _panel->setSummary(HomePreparationCopy::drawerSummary(inputs));
    const bool live = inputs.lifecycle == HomeLifecycle::live;
    _mixSource->setVisible(live);
    if (live)
        _livePool->setInputs(inputs);
    _coverage->setInputs(inputs);
    _activity->setLines(inputs.activityLines);
}

void HomeMoreDrawer::setExpanded(bool expanded)
{
    _panel->setExpanded(expanded);
}
