/*
 * Gathers the request objects, stores and profile that a settings panel needs and exposes them as
 * one SettingsServices made of pointers. Most of those pointers lead to the rig's own members and
 * the others into the session, so the session must outlive the rig, and the rig must stay in place
 * and outlive the widgets built on its services.
 */
#pragma once

#include "platform/interface_address.h"
#include "services/guests/guest_settings_requests.h"
#include "services/library/library_requests.h"
#include "services/settings/engine_settings_requests.h"
#include "services/settings/mix_quality_feed.h"
#include "services/workers/worker_requests.h"
#include "shot_account.h"
#include "shot_session.h"
#include "state/guests/paired_devices_store.h"
#include "state/library/processing_posture_store.h"
#include "state/mix_status_store.h"
#include "tutorial/tutorial_controller.h"
#include "widgets/settings/settings_services.h"

// Everything the panel reaches, on the session's link and a profile of its own.
struct SettingsPanelRig {
    // Members are built in the order they are declared, not in the order of this list. The posture
    // callbacks go through this to library, paired takes guests and tips takes the address of
    // mixStatus, so each of those is declared before its user.
    explicit SettingsPanelRig(ShotSession& session)
        : settings(session.link())
        , mixQuality(session.link())
        , workers(session.link())
        , library(session.link())
        , guests(session.link())
        , posture([this] { return library.getProcessingPosture(); },
                  [this](std::optional<bool> pin, std::optional<bool> idle, std::optional<bool> asap) {
                      return library.setProcessingPosture(pin, idle, asap);
                  })
        , paired(guests)
        , tips(TutorialController::Sources{&mixStatus, &session.mixStore(), nullptr, {}, nullptr, nullptr, {}})
    {
        services.mix = &session.mixStore();
        services.engineSettings = &settings;
        services.mixQualityFeed = &mixQuality;
        services.workers = &workers;
        services.posture = &posture;
        services.preferences = profile.preferences.get();
        services.tips = &tips;
        services.account = &profile.account;
        services.pairedDevices = &paired;
        services.support = &session.support();
        // A fixed list, so the addresses in the picture do not depend on the network of the
        // computer that runs this.
        services.interfaces = [] {
            return QList<InterfaceAddress>{{QStringLiteral("en0"), QHostAddress(QStringLiteral("192.168.1.20"))},
                                           {QStringLiteral("utun3"), QHostAddress(QStringLiteral("10.8.0.2"))}};
        };
    }

    // False means a keyring that is not locked; it holds no token, and no earlier sign-in is
    // recorded.
    ShotProfile profile{false};
    EngineSettingsRequests settings;
    MixQualityFeed mixQuality;
    WorkerRequests workers;
    LibraryRequests library;
    GuestSettingsRequests guests;
    ProcessingPostureStore posture;
    PairedDevicesStore paired;
    MixStatusStore mixStatus;
    TutorialController tips;
    SettingsServices services;
};
