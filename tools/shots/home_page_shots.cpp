/*
 * Builds the home dashboard from hand-filled inputs, once for a first run and once for a live mix,
 * and saves a picture after each change of state. The live page is a single instance driven by
 * button clicks and scrolling, so each of its pictures depends on the steps before it. Both pages
 * take their settings services from one SettingsPanelRig. A failed save is remembered while the
 * run goes on, but a state that does not appear in time ends the run at once.
 */
#include "home_page_shots.h"

#include "constants/palette.h"
#include "settings_panel_rig.h"
#include "shot_session.h"
#include "shot_steps.h"
#include "widgets/home/home_dashboard_page.h"
#include "widgets/settings/content_filter_section.h"
#include "widgets/settings/this_pc_address_section.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// A stand-in for one of the cards the home host builds.
QLabel* placeholderCard(const QString& text)
{
    auto* card = new QLabel(text);
    card->setObjectName(QStringLiteral("shot-placeholder-card"));
    card->setAlignment(Qt::AlignCenter);
    card->setMinimumHeight(96);
    card->setFont(TypeScale::appFont(TypeScale::kBodyPx));
    ThemeRoles::setBackground(card, Palette::kSurface);
    ThemeRoles::setTextColor(card, Palette::kSecondaryText);
    return card;
}

// Leaves the cards, lists and counts at the defaults of HomeDashboardPageInputs, so the page has
// no mix to show.
HomeDashboardPageInputs firstRun()
{
    HomeDashboardPageInputs in;
    in.lifecycle = HomeLifecycle::firstRun;
    in.connectionStatus = QStringLiteral("connected");
    in.healthText = QStringLiteral("healthy");
    in.readinessKnown = true;
    return in;
}

// The figures have to agree with each other: 14 of 40 songs are done, so the phase counter stands
// at 15, the next one.
HomeDashboardPageInputs liveWithAPass()
{
    HomeDashboardPageInputs in;
    in.lifecycle = HomeLifecycle::live;
    in.connectionStatus = QStringLiteral("connected");
    in.healthText = QStringLiteral("healthy");
    in.currentMixCard = placeholderCard(QStringLiteral("Current mix card"));
    in.playlistShelf = placeholderCard(QStringLiteral("Playlist shelf"));
    in.activityLines = {QStringLiteral("Mix \"Friday night\" started"), QStringLiteral("12 songs joined the library"),
                        QStringLiteral("Theme set to midnight jazz")};
    in.livePoolNames = {QStringLiteral("Warm-up"), QStringLiteral("Singalongs")};
    in.poolRebuildLabels = {QStringLiteral("Switching the vocals to \"Late night\"…")};
    in.addablePlaylistNames = {QStringLiteral("Late night"), QStringLiteral("Road trip"), QStringLiteral("Chill")};
    in.processingDone = 14;
    in.processingTotal = 40;
    // 1900 seconds is 31 minutes and 40 seconds; the flag below marks it as an estimate.
    in.etaSeconds = 1900;
    in.etaIsEstimate = true;
    in.phase = QStringLiteral("separating");
    in.phaseIndex = 15;
    in.phaseTotal = 40;
    in.libraryTotal = 240;
    in.mixReady = 200;
    in.readinessKnown = true;
    in.posture = QStringLiteral("fast_start");
    in.gpuRedoPending = 3;
    in.canProcessNow = true;
    return in;
}

// Saving settings is wired to a function that does nothing. The page gets no parent here; the
// caller hands it to showPage().
HomeDashboardPage* pageOf(HomeDashboardPageInputs inputs, const SettingsServices& settings)
{
    HomeDashboardPage::Actions actions;
    actions.onSettingsSave = [](const QString&) {};
    return new HomeDashboardPage(std::move(inputs), std::move(actions), settings);
}

// Finds the button by object name and does nothing when there is none, so a caller that depends on
// the result has to wait for it afterwards.
void press(QWidget& page, const QString& key)
{
    if (auto* button = page.findChild<QPushButton*>(key))
        button->click();
    ShotSession::settle();
}

}  // namespace

bool takeHomePageShots(ShotSession& session)
{
    SettingsPanelRig rig(session);
    bool saved = true;

    session.showPage(pageOf(firstRun(), rig.services));
    ShotSession::settle();
    saved &= session.save(QStringLiteral("home-page-first-run"));

    HomeDashboardPage* live = pageOf(liveWithAPass(), rig.services);
    session.showPage(live);
    press(*live, QStringLiteral("pipeline-panel-header-more"));
    // Waits for the cue before anything scrolls the list, as the next picture is about a list that
    // still has more below.
    if (!ShotSession::waitUntil([&] { return live->isScrollCueShown(); }))
        return ShotSteps::fail("the home page's scroll cue did not show");
    saved &= session.save(QStringLiteral("home-page-live-scroll-cue"));
    auto* list = live->findChild<QScrollArea*>(QStringLiteral("home-dashboard-list"));
    // Keeps 40 pixels of vertical margin around the coverage body, so it does not sit right at the
    // viewport's edge.
    list->ensureWidgetVisible(live->findChild<QWidget*>(QStringLiteral("home-coverage-body")), 0, 40);
    ShotSession::settle();
    saved &= session.save(QStringLiteral("home-page-live-more"));
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    ShotSession::settle();
    saved &= session.save(QStringLiteral("home-page-live-more-end"));

    // Undoes the scroll to the end, so the settings pictures start from the top of the list.
    list->verticalScrollBar()->setValue(0);
    press(*live, QStringLiteral("home-settings-header"));
    if (!ShotSession::waitUntil([&] { return live->findChild<QWidget*>(QStringLiteral("settings-panel")) != nullptr; }))
        return ShotSteps::fail("the home page's settings did not open");
    ShotSession::settle();
    saved &= session.save(QStringLiteral("home-page-settings-open"));

    // Closed and opened again: a new panel that reads every row afresh.
    press(*live, QStringLiteral("home-settings-header"));
    // The press above closes the panel and this one opens it, so the number of presses matters.
    press(*live, QStringLiteral("home-settings-header"));
    // Looks the rows up again on each poll, because the panel of the first opening has been
    // replaced. It waits for loaded rows, not just for the panel to exist as the first time.
    if (!ShotSession::waitUntil([&] {
            const auto* rows = live->findChild<ContentFilterSection*>();
            return rows && rows->loaded() && live->findChild<QWidget*>(ThisPcAddressSection::kAddressKey);
        }))
        return ShotSteps::fail("the home page's settings did not load when opened again");
    saved &= session.save(QStringLiteral("home-page-settings-reopened"));
    return saved;
}
