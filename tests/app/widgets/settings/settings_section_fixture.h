#pragma once

#include "platform/virtual_clock.h"
#include "services/library/library_requests.h"
#include "services/settings/engine_settings_requests.h"
#include "services/settings/mix_quality_feed.h"
#include "services/workers/worker_requests.h"
#include "state/library/processing_posture_store.h"
#include "support/engine_link_fixture.h"
#include "support/memory_preference_store.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/settings/settings_services.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// Settings sections on a page with an overlay host, for a host connected to
// the test engine; the page's snack bars run on a clock of their own.
class SettingsSectionFixture : public EngineLinkFixture {
protected:
    // A refusal, which the rows count as no answer.
    static inline const EngineSim::Frame kRefused = {{"status", "error"}, {"error", "not_now"}};

    // A "success" reply with `members` beside its status.
    static EngineSim::Frame success(EngineSim::Frame members)
    {
        members["status"] = "success";
        return members;
    }

    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        page = std::make_unique<QWidget>();
        page->resize(720, 900);
        column = new QVBoxLayout(page.get());
        overlay = new OverlayHost(page.get(), overlayClock);
    }

    void TearDown() override
    {
        page.reset();
        EngineLinkFixture::TearDown();
    }

    [[nodiscard]] SettingsServices services()
    {
        SettingsServices services;
        services.mix = &mixStore;
        services.engineSettings = &settings;
        services.mixQualityFeed = &mixQuality;
        services.workers = &workers;
        services.posture = &posture;
        services.preferences = &preferences;
        services.clock = &clock;
        return services;
    }

    // Builds the section on the page and shows it: its first read follows.
    template <typename Section>
    Section* mount()
    {
        auto* section = new Section(services(), page.get());
        column->addWidget(section);
        page->show();
        return section;
    }

    [[nodiscard]] std::size_t sent(const char* action) const
    {
        return sim.receivedActions(QString::fromLatin1(action)).size();
    }

    // The snack bar on screen as "key:message", or empty.
    [[nodiscard]] QString snackText() const
    {
        QWidget* snack = overlay->currentSnackBar();
        return snack ? snack->objectName() + u':' + snack->accessibleName() : QString();
    }

    EngineSettingsRequests settings{service};
    MixQualityFeed mixQuality{service};
    WorkerRequests workers{service};
    LibraryRequests library{service};
    ProcessingPostureStore posture{[this] { return library.getProcessingPosture(); },
                                   [this](std::optional<bool> pin, std::optional<bool> idle, std::optional<bool> asap) {
                                       return library.setProcessingPosture(pin, idle, asap);
                                   }};
    MemoryPreferenceStore preferences;
    VirtualClock overlayClock;
    std::unique_ptr<QWidget> page;
    QVBoxLayout* column = nullptr;
    OverlayHost* overlay = nullptr;
};
