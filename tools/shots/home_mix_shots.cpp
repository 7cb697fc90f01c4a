/*
 * Pictures the home page's card for the current mix, its theme editor and source picker, and the
 * sheet that follows a setlist export. The card is fed from a fixed set of inputs and from a
 * playlist store filled by hand, so it looks the same on each run, while the export goes through
 * the session's link. One page serves all four pictures: each step clicks something on the page
 * left by the step before, so the steps cannot be reordered freely.
 */
#include "home_mix_shots.h"

#include "constants/palette.h"
#include "platform/preference_store.h"
#include "platform/stepped_frame_ticker.h"
#include "platform/system_clock.h"
#include "services/saved_mixes/saved_mix_requests.h"
#include "shot_session.h"
#include "shot_steps.h"
#include "state/library/playlist_store.h"
#include "widgets/home_mix/current_mix_card.h"
#include "widgets/home_mix/mix_generation_indicator.h"
#include "widgets/home_mix/mix_source_card.h"
#include "widgets/home_mix/mix_source_picker.h"
#include "widgets/home_mix/mix_theme_editor.h"
#include "services/gestures/theme_gestures.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/setlist/export_setlist_row.h"
#include "widgets/theme/theme_roles.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTextStream>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {

// Preferences kept in memory for the pictures.
class ShotPreferences final : public PreferenceStore {
public:
    [[nodiscard]] bool contains(const QString& key) const override { return _values.contains(key); }
    [[nodiscard]] std::optional<PreferenceValue> value(const QString& key) const override
    {
        // A missing key answers nullopt, which callers can tell apart from a stored value.
        const auto found = _values.constFind(key);
        return found == _values.constEnd() ? std::nullopt : std::optional<PreferenceValue>(*found);
    }
    QCoro::Task<PreferenceWriteResult> write(QString key, std::optional<PreferenceValue> value) override
    {
        // A write without a value removes the key, so contains answers false afterwards instead of
        // finding an empty entry.
        if (value)
            _values.insert(key, *value);
        else
            _values.remove(key);
        // There is no file behind the map, so a write is complete at once and cannot fail.
        co_return PreferenceWriteResult::success();
    }

private:
    QMap<QString, PreferenceValue> _values;
};

// Describes a busy moment, so that many of the card's optional lines show together: a mix still
// being generated, another one next in line and a vocals switch under way.
CurrentMixCardInputs cardInputs()
{
    CurrentMixCardInputs in;
    in.hasStatus = true;
    in.mixName = QStringLiteral("Friday night");
    in.compsegCount = 6;
    in.totalDownbeats = 95.5;
    in.themeDescription = QStringLiteral("midnight jazz");
    in.steeringEvidence = QStringLiteral("partial");
    in.mainPlaylistNames = QStringList{QStringLiteral("Warm-up"), QStringLiteral("Singalongs")};
    // The vocals still come from "Singalongs" while the rebuild label names "Late night", the
    // state in the middle of a switch.
    in.vocalsPlaylistNames = QStringList{QStringLiteral("Singalongs")};
    in.vocalsRebuildLabel = QStringLiteral("Switching the vocals to \"Late night\"…");
    in.mixRunning = true;
    in.generating = true;
    in.nextMixName = QStringLiteral("Mix 3");
    in.connected = true;
    in.engineReachable = true;
    // These fields must agree with each other: playback is queued but not running, because the
    // audio has been waking for 14 seconds.
    in.isPlaying = false;
    in.audioState = QStringLiteral("waking");
    in.audioWakingSeconds = 14;
    in.playQueued = true;
    in.streamOpen = true;
    in.audioHealth = QStringLiteral("healthy");
    return in;
}

}  // namespace

bool takeHomeMixShots(ShotSession& session)
{
    ShotPreferences preferences;
    PlaylistStore playlists(nullptr, {}, &preferences, Clock::system());
    // Fills the store directly instead of loading it. The first two lists repeat the main and
    // vocals playlists of cardInputs, so the source card and the mix card tell the same story; the
    // third holds all the playlists that can be picked.
    playlists.applyHydration({QStringLiteral("Warm-up"), QStringLiteral("Singalongs")}, {QStringLiteral("Singalongs")},
                             {{QStringLiteral("Warm-up"), std::nullopt},
                              {QStringLiteral("Singalongs"), std::nullopt},
                              {QStringLiteral("Late night"), std::nullopt}});
    playlists.setClipCounts({{QStringLiteral("Warm-up"), 12}, {QStringLiteral("Singalongs"), 30}, {QStringLiteral("Late night"), 3}});
    TrackedThemeGestures gestures(session.link().gestures());

    auto* page = new QWidget();
    ThemeRoles::setBackground(page, Palette::kBackground);
    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    ThemeRoles::setBackground(content, Palette::kBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(40, 32, 40, 32);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    CurrentMixCard::Views views;
    // The views are created without a parent and handed to the card, which places them inside
    // itself; the search for the source card further down depends on that.
    views.mixSourceCard = new MixSourceCard(playlists, {});
    views.generationIndicator =
        new MixGenerationIndicator({.mixRunning = true, .generating = true, .surplus = 2, .surplusTarget = 3});
    views.themeEditor = new MixThemeEditor({.serverTheme = QStringLiteral("midnight jazz"), .steeringEvidence = QStringLiteral("partial"),
                                            .steeringSource = QStringLiteral("local")},
                                           session.mixStore(), gestures, preferences, Clock::system());
    // Nothing steps this ticker, so the card's animations stand still and do not vary between
    // runs.
    auto* card = new CurrentMixCard(cardInputs(), views, {}, std::make_unique<SteppedFrameTicker>(), nullptr, content);
    card->setMaximumWidth(720);
    column->addWidget(card);
    SavedMixRequests setlistRequests(session.link());
    auto* setlist = new ExportSetlistRow(session.support(), setlistRequests, {}, content);
    setlist->setMaximumWidth(720);
    column->addWidget(setlist);
    // The library page's compact forms of the mix source card.
    column->addWidget(new MixSourceCard(playlists, {.compact = true, .oneLine = false}, content));
    column->addWidget(new MixSourceCard(playlists, {.compact = true, .oneLine = true}, content));
    column->addStretch(1);
    // Set only after the content has its layout and children, as QScrollArea expects; the scroll
    // area then owns the content.
    scroll->setWidget(content);
    session.showPage(page);
    bool saved = session.save(QStringLiteral("home-mix-card"));

    // The theme editor stays open from here on, so it is also on the page behind the pictures that
    // follow.
    card->findChild<QPushButton*>(QStringLiteral("cmc-theme"))->click();
    saved &= session.save(QStringLiteral("home-mix-card-theme-editor"));

    // Searching from the card finds the full source card; the two compact ones are children of
    // content and lie outside the search.
    auto* source = card->findChild<MixSourceCard*>();
    source->openPicker(true);
    if (!source->picker())
        return ShotSteps::fail("no mix source picker");
    // The item's object name is the prefix followed by the playlist name, so this text must match
    // one of the playlists given to the store above. Ticking it shows the picker with a changed
    // choice.
    source->picker()->findChild<QCheckBox*>(MixSourcePicker::kItemKeyPrefix + QStringLiteral("Late night"))->click();
    ShotSession::settle();
    saved &= session.save(QStringLiteral("home-mix-source-picker"));
    // Dismissed and settled before the export, so the picker does not cover the setlist sheet.
    source->picker()->dismiss();
    ShotSession::settle();

    setlist->button()->click();
    OverlayHost* overlay = session.root().overlayHost();
    // The sheet opens only once the export has been answered, so its arrival is waited for instead
    // of assumed after the click.
    if (!ShotSession::waitUntil([&] { return overlay->topDialog() != nullptr; }))
        return ShotSteps::fail("no setlist sheet after Export setlist");
    saved &= session.save(QStringLiteral("setlist-saved-sheet"));
    // The overlay belongs to the session's window, not to this page, so a sheet left open would
    // lie over the next pictures.
    overlay->topDialog()->close();
    return saved;
}
