#pragma once

#include "models/engine/engine_capability_report.h"
#include "models/onboarding/scan_progress_state.h"
#include "state/published_value.h"

#include <QCoroFwd>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Clipboard;
class Clock;
class FolderPicker;
class MixStatusStore;

// What the onboarding container hands the wizard, again whenever it changes.
struct OnboardingWizardInputs {
    using Snapshot = std::shared_ptr<const ScanProgressState>;

    // The followed scan's snapshots, compared by identity.
    const PublishedValue<Snapshot>* progress = nullptr;
    // Starts a scan of that folder; the wizard does not wait for it.
    std::function<void(const QString&)> onScan;
    // Leaves onboarding.
    std::function<void()> onDone;
    // Starts the first mix; every play button needs it.
    std::function<QCoro::Task<void>()> onStartMix;
    // The folder of the engine's last scan: it fills an empty field.
    std::optional<QString> initialDirectory;
    // False when the engine runs on another computer; absent reads as true.
    std::optional<bool> localFilesystem;
    // The engine's song-preparation posture.
    std::optional<QString> posture;
};

// What the wizard reaches beyond its container.
struct OnboardingWizardServices {
    Clock* clock = nullptr;
    // None: this platform has no folder picker.
    FolderPicker* picker = nullptr;
    // The engine client's published capability report; none reads as the default report.
    const PublishedValue<EngineCapabilityReport>* capabilities = nullptr;
    // Sends "get_engine_capabilities" without waiting for the answer.
    std::function<void()> requestCapabilities;
    // Takes the copied failure details; none: the desktop's clipboard.
    Clipboard* clipboard = nullptr;
    // Names the mix being built while a first mix starts; none: a plain label.
    const MixStatusStore* mixStatus = nullptr;
};
