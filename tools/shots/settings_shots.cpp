/*
 * Pictures the settings sections on three pages shown one after another in the session's window:
 * engine rows, host controls and song preparation. SettingsRig supplies the request objects and
 * the posture store, and sectionPage lays the sections out in a column. Each page is shown first
 * and then waited for, because its content arrives over the session's link while the event loop
 * runs. If a page does not load in time, the function gives up on the remaining ones.
 */
#include "settings_shots.h"

#include "services/library/library_requests.h"
#include "services/settings/engine_settings_requests.h"
#include "services/settings/mix_quality_feed.h"
#include "services/workers/worker_requests.h"
#include "shot_session.h"
#include "shot_steps.h"
#include "state/library/processing_posture_store.h"
#include "widgets/elided_label.h"
#include "widgets/settings/audio_output_row.h"
#include "widgets/settings/content_filter_section.h"
#include "widgets/settings/master_gain_section.h"
#include "widgets/settings/mix_quality_section.h"
#include "widgets/settings/operator_settings_section.h"
#include "widgets/settings/prefer_english_section.h"
#include "widgets/settings/processing_posture_section.h"
#include "widgets/theme/toggle_switch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

// What the sections reach, on the session's link.
struct SettingsRig {
    // The services receive pointers to this rig's members and to the session's mix store, so both
    // must outlive any section that uses them.
    explicit SettingsRig(ShotSession& session)
        : settings(session.link())
        , mixQuality(session.link())
        , workers(session.link())
        , library(session.link())
        , posture([this] { return library.getProcessingPosture(); },
                  [this](std::optional<bool> pin, std::optional<bool> idle, std::optional<bool> asap) {
                      return library.setProcessingPosture(pin, idle, asap);
                  })
    {
        services.mix = &session.mixStore();
        services.engineSettings = &settings;
        services.mixQualityFeed = &mixQuality;
        services.workers = &workers;
        services.posture = &posture;
    }

    EngineSettingsRequests settings;
    MixQualityFeed mixQuality;
    WorkerRequests workers;
    LibraryRequests library;
    // Its callbacks use library, so it is declared after it and destroyed before it.
    ProcessingPostureStore posture;
    SettingsServices services;
};

// A settings-like page holding `sections`, each built on `services`.
QWidget* sectionPage(const std::vector<std::function<QWidget*(QWidget*)>>& sections)
{
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(48, 40, 48, 40);
    column->setSpacing(28);
    // Each builder gets the page as its parent widget. The width limit of 640 is set on the
    // section and not the page, since the page fills the whole window.
    for (const auto& build : sections) {
        QWidget* section = build(page);
        section->setMaximumWidth(640);
        column->addWidget(section);
    }
    // The stretch takes up the spare height, so the sections stay together at the top.
    column->addStretch(1);
    return page;
}

}  // namespace

bool takeSettingsShots(ShotSession& session)
{
    SettingsRig rig(session);
    // This copy still points into rig, so it is no more durable than the rig itself.
    const SettingsServices services = rig.services;
    bool saved = true;

    QWidget* rows = sectionPage({
        [&](QWidget* page) { return new ContentFilterSection(services, page); },
        [&](QWidget* page) { return new PreferEnglishSection(services, page); },
        [&](QWidget* page) { return new MixQualitySection(services, page); },
        [&](QWidget* page) { return new MasterGainSection(services, page); },
    });
    session.showPage(rows);
    // All four sections load separately, and a picture taken after the first would show the others
    // unfinished.
    if (!ShotSession::waitUntil([&] {
            return rows->findChild<ContentFilterSection*>()->loaded() && rows->findChild<PreferEnglishSection*>()->loaded()
                   && rows->findChild<MixQualitySection*>()->loaded() && rows->findChild<MasterGainSection*>()->loaded();
        }))
        return ShotSteps::fail("the engine setting rows did not load");
    saved &= session.save(QStringLiteral("settings-engine-rows"));

    QWidget* host = sectionPage({[&](QWidget* page) { return new OperatorSettingsSection(services, page); }});
    session.showPage(host);
    // Two things must be there: the audio engine toggle, found by its prefix plus its key, and the
    // device name. The label may exist while still hidden, hence the extra test for visibility.
    if (!ShotSession::waitUntil([&] {
            auto* device = host->findChild<ElidedLabel*>(AudioOutputRow::kDeviceNameKey);
            return host->findChild<ToggleSwitch*>(OperatorSettingsSection::kTogglePrefix + OperatorSettingsSection::kAudioEngine)
                   && device && device->isVisible();
        }))
        return ShotSteps::fail("the host controls did not load");
    saved &= session.save(QStringLiteral("settings-host-controls"));

    QWidget* preparation = sectionPage({[&](QWidget* page) { return new ProcessingPostureSection(services, page); }});
    session.showPage(preparation);
    // This waits on the store and not on the section, so the settle that follows gives the widget
    // time to draw the value that has just arrived.
    if (!ShotSession::waitUntil([&] { return rig.posture.posture().has_value(); }))
        return ShotSteps::fail("the song preparation settings did not load");
    ShotSession::settle();
    saved &= session.save(QStringLiteral("settings-song-preparation"));
    // The sections go before what they reach.
    session.showPage(new QWidget());
    // Replacing the page only schedules its deletion through deleteLater. Sending the deferred
    // deletes here destroys the sections now, before rig leaves scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return saved;
}
