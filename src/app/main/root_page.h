#pragma once

// The top-level pages the root gate chooses between.
enum class RootPage {
    savedSettingsError,
    loading,
    arrivalChooser,
    waitingRoom,
    accountGate,
    arrivalSignIn,
    deviceApproval,
    joinFlow,
    firstRunWizard,
    shell,
    engineStartup,
    engineOffline,
    hostPicker,
};

// Why the engine offline page shows.
enum class EngineOfflineVariant { workerStalled, engineNotRunning, connectionLost };
