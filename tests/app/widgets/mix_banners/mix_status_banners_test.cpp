/*
 * Checks the banners laid over the mix page: which condition shows which banner, its words and
 * icon, and where it sits. The fixture feeds them through a store and two published values, and
 * receives their effects through callbacks for restarts, tab changes and attention requests. The
 * stacking is tested first as a calculation and then on real widgets. Connection state comes
 * before the rest: without a connection the hint shows and the other banners wait. The restart
 * tests send their requests over a link to a simulated engine.
 */
#include "widgets/mix_banners/mix_status_banners.h"

#include "models/mix/mix_limit_status.h"
#include "services/workers/worker_requests.h"
#include "state/mix_store.h"
#include "support/engine_link_fixture.h"
#include "support/parsed_json.h"
#include "support/task_runner.h"
#include "models/mix/mix_limit_read_warnings.h"
#include "widgets/mix_banners/mix_banner_places.h"
#include "widgets/theme/app_theme.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/type_scale.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Names are added as given, so a name passed twice yields two entries, which the stacking test on
// widgets relies on.
EngineCapabilityReport completeProbe(std::initializer_list<const char*> degraded)
{
    EngineCapabilityReport report;
    report.phase = EngineCapabilityReport::kCompletePhase;
    for (const char* capability : degraded)
        report.degraded.push_back({QString::fromUtf8(capability), QString(), QStringLiteral("import failed")});
    return report;
}

TEST(MixBannerPlaces, BannersThatShowTogetherStackWithoutOverlapping)
{
    // The inputs are, in order, whether the link is connected, the engine's health, whether audio
    // output is degraded, the capability report and the worker's health.
    struct Case {
        const char* name;
        MixBannerPlaces::Inputs inputs;
        int capabilityTop;
        int workerTop;
        int mixLimitTop;
    };
    const QString healthy = QStringLiteral("healthy");
    const QString restarting = QStringLiteral("restarting");
    const QString degraded = QStringLiteral("degraded");
    // Tops start at 44, and a banner showing higher up adds 38 to those below it: with three
    // above, the mix limit sits at 44 + 3 × 38 = 158. A banner doesn't move itself, so in
    // engine_and_capability the capability stays at 82 while the two below go to 120.
    const Case cases[] = {
        {"none", {true, healthy, false, {}, std::nullopt}, 44, 44, 44},
        {"engine_only", {true, restarting, true, {}, std::nullopt}, 82, 82, 82},
        {"engine_and_capability", {true, degraded, false, completeProbe({"stem_separation"}), std::nullopt}, 82, 120,
         120},
        {"all_three", {true, healthy, true, completeProbe({"speech_to_text"}), degraded}, 82, 120, 158},
        {"a_probe_not_complete_counts_nothing", {true, healthy, false, {}, degraded}, 44, 44, 82},
        {"disconnected_engine_counts_nothing", {false, restarting, false, {}, degraded}, 44, 44, 82},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MixBannerPlaces places = MixBannerPlaces::of(c.inputs);
        EXPECT_EQ(places.capabilityTop, c.capabilityTop);
        EXPECT_EQ(places.workerTop, c.workerTop);
        EXPECT_EQ(places.mixLimitTop, c.mixLimitTop);
    }
}

// The application's look for one test: applied on request, the toolkit's
// own style and font back afterwards.
class ScopedAppTheme final {
public:
    // The style is remembered by name and not by pointer, because QApplication deletes the style
    // that setStyle replaces.
    ScopedAppTheme()
        : _style(QApplication::style()->name())
        , _font(QApplication::font())
        , _palette(QApplication::palette())
    {
    }
    ~ScopedAppTheme()
    {
        // The style goes back first: changing it can reset the application's palette, which would
        // undo a palette restored earlier.
        QApplication::setStyle(QStyleFactory::create(_style));
        QApplication::setFont(_font);
        QApplication::setPalette(_palette);
    }
    // A copy would restore the look a second time when it is destroyed, so copying is ruled out.
    ScopedAppTheme(const ScopedAppTheme&) = delete;
    ScopedAppTheme& operator=(const ScopedAppTheme&) = delete;


private:
    QString _style;
    QFont _font;
    QPalette _palette;
};

class MixStatusBannersTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        // The centring checks compute from this width: a banner's middle is expected near x = 500.
        stack.resize(1000, 600);
        MixStatusBanners::Sources sources;
        sources.mix = &mixStore;
        sources.startup = &startup;
        sources.capabilities = &capabilities;
        // Restarts go out as real requests through the fixture's service, so a test can see what
        // reaches the simulated engine.
        sources.restartWorker = [this] { return workers.requestStartMixWorker(); };
        sources.onSelectTab = [this](const QString& label) { selectedTabs.append(label); };
        sources.requestNewMixAttention = [this] { ++attentionRequests; };
        banners = new MixStatusBanners(std::move(sources), &stack);
        stack.show();
        // Positions and sizes are read by the tests, so they start once the window is really on
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    }

    // A hidden banner counts as absent: the result is null both for a key that isn't found and for
    // a widget that isn't visible, so a false result means that nothing shows.
    [[nodiscard]] QWidget* banner(const QString& key) const
    {
        QWidget* widget = stack.findChild<QWidget*>(key);
        return widget && widget->isVisible() ? widget : nullptr;
    }
    // Takes the first label found in the banner, which has to be its main sentence and not, say,
    // the address. An absent banner gives an empty string.
    [[nodiscard]] QString text(const QString& key) const
    {
        QWidget* widget = banner(key);
        QLabel* label = widget ? widget->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }
    // Publishes a whole new status with just the worker's health set, which replaces the earlier
    // value.
    void degradeWorker()
    {
        EngineStartupStatus status;
        status.workerHealth = EngineStartupStatus::kDegradedHealth;
        startup.publish(status);
    }
    // Reads the limit through fromWire, so the tests write it with the engine's field names. The
    // warnings are collected locally and not checked.
    void setMixLimit(const char* json)
    {
        const TestSupport::ParsedJson limit(json);
        MixLimitReadWarnings warnings;
        mixStore.setMixLimit(MixLimitStatus::fromWire(limit.element(), warnings));
    }

    // Uses the service from the base fixture, which is constructed before the members of this
    // class.
    WorkerRequests workers{service};
    QWidget stack;
    PublishedValue<EngineStartupStatus> startup;
    PublishedValue<EngineCapabilityReport> capabilities;
    // Created with stack as its parent, so nothing here deletes it.
    MixStatusBanners* banners = nullptr;
    QStringList selectedTabs;
    int attentionRequests = 0;
};

TEST_F(MixStatusBannersTest, TheConnectionHintNamesTheStateAndTheAddress)
{
    struct Case {
        const char* name;
        QString status;
        QString address;
        const char* text;
    };
    const Case cases[] = {
        {"disconnected_with_address", MixStore::kStatusDisconnected, QStringLiteral("studio.local:6789"),
         "Connecting…"},
        {"reconnecting_without_address", MixStore::kStatusReconnecting, QString(), "Reconnecting…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mixStore.setWsServerAddress(c.address);
        mixStore.setWsStatus(c.status);
        ASSERT_TRUE(banner(MixStatusBanners::kHintKey));
        EXPECT_EQ(text(MixStatusBanners::kHintKey), QString::fromUtf8(c.text));
        EXPECT_EQ(banner(MixStatusBanners::kHintKey)->y(), MixBannerPlaces::kHintTop);
        // Hidden labels are left out, so a label that exists but isn't shown doesn't count.
        QStringList shownTexts;
        for (QLabel* label : banner(MixStatusBanners::kHintKey)->findChildren<QLabel*>())
            if (label->isVisible())
                shownTexts.append(label->text());
        // For the row with an address this asks that it is on screen. For the empty one it asks
        // that no visible label has an empty text.
        EXPECT_EQ(shownTexts.contains(c.address), !c.address.isEmpty());
    }
    mixStore.setWsStatus(MixStore::kStatusConnected);
    EXPECT_FALSE(banner(MixStatusBanners::kHintKey));
}

TEST_F(MixStatusBannersTest, TheBannersStackAtTheirFixedTopsAndWaitForTheConnection)
{
    // The conditions for all four banners are set before the link is up. They must be kept, since
    // the banners are expected as soon as the status becomes connected.
    mixStore.setEngineHealth(QStringLiteral("restarting"));
    mixStore.setAudioOutputDegraded(true);
    // The same capability twice counts as one, so the text names mashups. Two different ones
    // further down give the general sentence about some parts.
    capabilities.publish(completeProbe({"stem_separation", "stem_separation"}));
    degradeWorker();
    setMixLimit(R"({"limit":40,"compseg_count":38,"last_index":37,"near_limit":true,"at_end":false})");
    for (const QString& key : {MixStatusBanners::kEngineKey, MixStatusBanners::kCapabilityKey,
                               MixStatusBanners::kWorkerKey, MixStatusBanners::kMixLimitKey})
        EXPECT_FALSE(banner(key)) << key.toStdString() << " waits for the connection";

    mixStore.setWsStatus(MixStore::kStatusConnected);
    const std::pair<QString, int> tops[] = {
        {MixStatusBanners::kEngineKey, 44},
        {MixStatusBanners::kCapabilityKey, 82},
        {MixStatusBanners::kWorkerKey, 120},
        {MixStatusBanners::kMixLimitKey, 158},
    };
    for (const auto& [key, top] : tops) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(banner(key));
        EXPECT_EQ(banner(key)->y(), top);
        // Whole pixels can't always centre exactly, as with an odd width in an even one, so a
        // difference of one is allowed.
        EXPECT_LE(std::abs(banner(key)->geometry().center().x() - stack.width() / 2), 1) << "centred";
    }
    EXPECT_EQ(text(MixStatusBanners::kEngineKey), QStringLiteral("Audio engine restarting…"));
    EXPECT_EQ(text(MixStatusBanners::kCapabilityKey),
              QStringLiteral("Preparing songs for mashups isn't working on this computer. Install Quorbel again to "
                             "repair it."));
    EXPECT_EQ(text(MixStatusBanners::kWorkerKey), QStringLiteral("Mixing stopped."));
    EXPECT_EQ(text(MixStatusBanners::kMixLimitKey), QStringLiteral("This mix is almost at its length limit."));

    capabilities.publish(completeProbe({"stem_separation", "speech_to_text"}));
    EXPECT_EQ(text(MixStatusBanners::kCapabilityKey),
              QStringLiteral("Some parts of Quorbel aren't working on this computer. Install Quorbel again to repair "
                             "it."));
    // Either condition alone keeps the engine banner up, so both have to clear. The others then
    // move up by 38: the capability from 82 to 44 and the mix limit from 158 to 120.
    mixStore.setEngineHealth(MixStore::kHealthy);
    mixStore.setAudioOutputDegraded(false);
    EXPECT_FALSE(banner(MixStatusBanners::kEngineKey));
    EXPECT_EQ(banner(MixStatusBanners::kCapabilityKey)->y(), 44);
    EXPECT_EQ(banner(MixStatusBanners::kMixLimitKey)->y(), 120);
}

TEST_F(MixStatusBannersTest, EachConditionShowsItsOwnIcon)
{
    mixStore.setWsStatus(MixStore::kStatusConnected);
    struct Case {
        const char* name;
        QString health;
        bool audioOutputDegraded;
        bool atEnd;
        ThemeIcon engineIcon;
        ThemeIcon mixLimitIcon;
    };
    // In the last row the health is healthy, so the banner and its volumeOff icon come from the
    // audio output alone.
    const Case cases[] = {
        {"restarting_engine_and_mix_near_its_limit", QStringLiteral("restarting"), false, false, ThemeIcon::sync,
         ThemeIcon::warning},
        {"unavailable_engine_and_mix_at_its_limit", QStringLiteral("degraded"), false, true, ThemeIcon::warning,
         ThemeIcon::stop},
        {"no_output_device", MixStore::kHealthy, true, true, ThemeIcon::volumeOff, ThemeIcon::stop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mixStore.setEngineHealth(c.health);
        mixStore.setAudioOutputDegraded(c.audioOutputDegraded);
        // near_limit is true in both texts, so at_end is what changes the icon from warning to
        // stop.
        setMixLimit(c.atEnd ? R"({"limit":40,"compseg_count":40,"last_index":39,"near_limit":true,"at_end":true})"
                            : R"({"limit":40,"compseg_count":38,"last_index":37,"near_limit":true,"at_end":false})");
        // A missing banner or icon gives nullopt, so it fails the comparison instead of
        // dereferencing null.
        const auto iconOf = [this](const QString& key) -> std::optional<ThemeIcon> {
            QWidget* widget = banner(key);
            const ThemeIconView* icon = widget ? widget->findChild<ThemeIconView*>() : nullptr;
            return icon ? std::optional(icon->icon()) : std::nullopt;
        };
        EXPECT_EQ(iconOf(MixStatusBanners::kEngineKey), c.engineIcon);
        EXPECT_EQ(iconOf(MixStatusBanners::kMixLimitKey), c.mixLimitIcon);
    }
}

TEST_F(MixStatusBannersTest, TheMixLimitBannerWordsTheLimitByRoleAndTheHostsLinkGoesHome)
{
    mixStore.setWsStatus(MixStore::kStatusConnected);
    // At the end but without near_limit nothing shows: near_limit brings the banner up, and at_end
    // chooses its words.
    setMixLimit(R"({"limit":40,"compseg_count":40,"last_index":39,"near_limit":false,"at_end":true})");
    EXPECT_FALSE(banner(MixStatusBanners::kMixLimitKey));

    setMixLimit(R"({"limit":40,"compseg_count":40,"last_index":39,"near_limit":true,"at_end":true})");
    EXPECT_EQ(text(MixStatusBanners::kMixLimitKey), QStringLiteral("This mix is at its length limit."));
    // The pointer is kept for the guest check at the end, which needs this same button to exist
    // still but be hidden.
    auto* link = stack.findChild<QPushButton*>(MixStatusBanners::kNewMixLinkKey);
    ASSERT_TRUE(link && link->isVisible());
    // One click has two effects: it asks for attention to the new mix control and selects the Home
    // tab.
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(attentionRequests, 1);
    EXPECT_EQ(selectedTabs, QStringList{QStringLiteral("Home")});

    // The role change alone rewords a banner that is already up; no new limit is set.
    mixStore.setConnectionClass(ConnectionClass::guest);
    EXPECT_EQ(text(MixStatusBanners::kMixLimitKey),
              QStringLiteral("This mix is at its length limit. The host can start a new one."));
    EXPECT_FALSE(link->isVisible());
}

TEST_F(MixStatusBannersTest, RestartIsSingleFlightAndItsNoteTellsHowItWent)
{
    degradeWorker();
    banners->workerRestart()->restart();  // no link: the request fails at once
    // A failed request must also end the restarting state, or the later clicks would find a
    // restart still in flight.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !banners->workerRestart()->restarting(); }));
    EXPECT_EQ(banners->workerRestart()->note(), QStringLiteral("No reply to the restart yet."));

    connectToSim();
    mixStore.setConnectionClass(ConnectionClass::guest);  // a guest may restart too
    // The handler keeps the request without answering, which holds the restart in flight until
    // sendReply below. heldClient also serves as the sign that the request has come, with 0
    // meaning not yet.
    int heldClient = 0;
    EngineSim::Frame held;
    sim.handle(QStringLiteral("start_worker"), [&](int client, const EngineSim::Frame& request) {
        heldClient = client;
        held = request;
    });
    // The note from the failed attempt outlasts connecting and is added to the banner's sentence.
    EXPECT_EQ(text(MixStatusBanners::kWorkerKey), QStringLiteral("Mixing stopped. No reply to the restart yet."));
    auto* restart = stack.findChild<QPushButton*>(MixStatusBanners::kRestartKey);
    ASSERT_TRUE(restart && restart->isVisible());
    QTest::mouseClick(restart, Qt::LeftButton);
    // This click falls on a restart already in flight and must send nothing.
    QTest::mouseClick(restart, Qt::LeftButton);
    EXPECT_EQ(text(MixStatusBanners::kWorkerKey), QStringLiteral("Mixing stopped. Restarting…"));
    EXPECT_FALSE(restart->isEnabled());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return heldClient != 0; }));
    EXPECT_EQ(held["worker"], "mix_manager");

    // The refusal ends the flight: the note changes and the button can be used again. The code
    // goes unmentioned in the banner, while the log records the refusal.
    sim.sendReply(heldClient, held, {{"status", "refused"}, {"code", "worker_locked"}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !banners->workerRestart()->restarting(); }));
    EXPECT_EQ(text(MixStatusBanners::kWorkerKey), QStringLiteral("Mixing stopped. Couldn't restart mixing."));
    EXPECT_TRUE(restart->isEnabled());
    EXPECT_TRUE(log.contains(QStringLiteral("start_worker refused")));
    // One request in total: neither the second click nor the attempt made without a link reached
    // the engine.
    EXPECT_EQ(sim.receivedActions(QStringLiteral("start_worker")).size(), 1u);
}

TEST_F(MixStatusBannersTest, ASuccessfulRestartClearsTheLinksWorkerHealth)
{
    connectToSim();
    // The health is set by a message over the link, in the service's own status. The fixture's
    // startup value, which feeds the banners, plays no part here.
    push({{"code", "worker_unavailable"}, {"worker_health", "degraded"}});
    ASSERT_EQ(service.engineStartup().value().workerHealth, EngineStartupStatus::kDegradedHealth);
    // The reply is set up before the request is sent, so the engine has an answer ready.
    sim.reply(QStringLiteral("start_worker"), {{"status", "success"}});
    const auto outcome = TestSupport::start(workers.requestStartMixWorker());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return outcome->done; }));
    // The successful reply alone clears the health; no further message from the engine reports it
    // as recovered.
    EXPECT_FALSE(service.engineStartup().value().workerHealth);
}

TEST_F(MixStatusBannersTest, TheRestartButtonShowsItsWholeLabelWhenTheLookArrivesBeforeOrAfterTheBanner)
{
    struct Case {
        const char* name;
        bool themeFirst;
    };
    const Case cases[] = {
        {"theme_before_the_banner_shows", true},
        {"theme_after_the_banner_was_sized", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so the second case begins again with the toolkit's own
        // look.
        ScopedAppTheme theme;
        // An empty status takes away the worker banner left by the previous pass, so degradeWorker
        // brings it up anew.
        startup.publish(EngineStartupStatus{});
        mixStore.setWsStatus(MixStore::kStatusConnected);
        if (c.themeFirst)
            AppTheme::apply();
        degradeWorker();
        // In the second case the banner is fetched while it still has the old look, and it must
        // grow when the theme arrives.
        QWidget* worker = banner(MixStatusBanners::kWorkerKey);
        ASSERT_TRUE(worker);
        if (!c.themeFirst)
            AppTheme::apply();

        auto* restart = stack.findChild<QPushButton*>(MixStatusBanners::kRestartKey);
        const QFont appFont = TypeScale::appFont();
        const int textWidth = QFontMetrics(appFont).horizontalAdvance(restart->text());
        // The new look reaches the button, then the pill's layout, in turns of the event loop.
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            // The conditions are waited for together, so a half-finished layout, such as the new
            // font in the old width, doesn't end the wait.
            return restart->font().pixelSize() == appFont.pixelSize() && restart->width() >= textWidth
                && restart->width() >= restart->sizeHint().width() && restart->geometry().right() <= worker->contentsRect().right()
                && worker->x() == (stack.width() - worker->width()) / 2;
        }));
        // Repeats the conditions of the wait one by one, so that after a timeout the failure tells
        // which of them didn't hold.
        ASSERT_EQ(restart->font().pixelSize(), appFont.pixelSize()) << "the button shows the app font";
        EXPECT_GE(restart->width(), textWidth);
        EXPECT_GE(restart->width(), restart->sizeHint().width()) << "room for the label and the style's margins";
        EXPECT_LE(restart->geometry().right(), worker->contentsRect().right()) << "inside the pill";
        EXPECT_EQ(worker->x(), (stack.width() - worker->width()) / 2) << "still centred";
        // No banner shows above it here, so the worker banner takes the first place.
        EXPECT_EQ(worker->y(), MixBannerPlaces::kFirstTop);
    }
}

}  // namespace
