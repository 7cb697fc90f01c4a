/*
 * Builds the drawer in two stages: the constructor makes the panel with its header and an empty
 * content column, and ensureContent() fills that column at the first expansion. setInputs()
 * refreshes the header summary at once and keeps a copy of the inputs, which applyToContent()
 * hands to the parts once they exist. Inputs and expansion may therefore come in either order.
 */
#include "widgets/home/home_more_drawer.h"

#include "constants/palette.h"
#include "widgets/home/home_activity_list.h"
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
    , _actions(std::move(actions))
    , _content(new QWidget())
{
    setObjectName(kKey);
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(kDrawerSpacing);
    _panel = new PipelinePanel(QStringLiteral("more"), QStringLiteral("More"), ThemeIcon::moreHorizontal, _content,
                               _actions.onToggle, this);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(_panel);
}

void HomeMoreDrawer::ensureContent()
{
    // _activity is the last part made, so a non-null pointer means the others exist too.
    // setInputs() relies on the same test, so a new part has to be created before it.
    if (_activity)
        return;
    // The cast holds because the constructor gives _content a QVBoxLayout; change both together.
    auto* column = static_cast<QVBoxLayout*>(_content->layout());
    auto* addMusic = new QPushButton(themeIcon(ThemeIcon::libraryAdd, ThemeRoles::accentOnDark()),
                                     QStringLiteral("Add your music"), _content);
    addMusic->setObjectName(QStringLiteral("home-add-music"));
    ThemeRoles::makeTextButton(addMusic, Palette::kAccent);
    connect(addMusic, &QPushButton::clicked, this, [this] {
        if (_actions.onAddMusic)
            _actions.onAddMusic();
    });
    column->addWidget(addMusic, 0, Qt::AlignLeft);

    _mixSource = new QWidget(_content);
    auto* mixSourceColumn = new QVBoxLayout(_mixSource);
    mixSourceColumn->setContentsMargins(0, 0, 0, 0);
    mixSourceColumn->setSpacing(kDrawerSpacing);
    mixSourceColumn->addWidget(homeSubHeader(QStringLiteral("Mix source"), ThemeIcon::musicQueue, _mixSource));
    _livePool = new HomeLivePoolBody(_actions.livePool, _mixSource);
    mixSourceColumn->addWidget(_livePool);
    column->addWidget(_mixSource);

    column->addWidget(homeSubHeader(QStringLiteral("Ready for mashups"), ThemeIcon::stackedCards, _content));
    _coverage = new HomeCoverageBody(_actions.coverage, _content);
    column->addWidget(_coverage);

    column->addWidget(homeSubHeader(QStringLiteral("Recent activity"), ThemeIcon::history, _content));
    _activity = new HomeActivityList(_content);
    column->addWidget(_activity);
    // Inputs that came before the first opening are applied here, otherwise the new parts would
    // wait for the next setInputs().
    if (_inputs)
        applyToContent();
}

void HomeMoreDrawer::setInputs(const HomeDashboardPageInputs& inputs)
{
    _panel->setSummary(HomePreparationCopy::drawerSummary(inputs));
    // Stored before applyToContent(), which dereferences _inputs without checking it.
    _inputs = inputs;
    if (_activity)
        applyToContent();
}

void HomeMoreDrawer::applyToContent()
{
    const bool live = _inputs->lifecycle == HomeLifecycle::live;
    // Hides the sub-header together with the pool body, since both sit in _mixSource.
    _mixSource->setVisible(live);
    if (live)
        _livePool->setInputs(*_inputs);
    _coverage->setInputs(*_inputs);
    _activity->setLines(_inputs->activityLines);
}

void HomeMoreDrawer::setExpanded(bool expanded)
{
    if (expanded)
        ensureContent();
    _panel->setExpanded(expanded);
}
