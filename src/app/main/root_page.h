#pragma once

#include "widgets/engine_pages/engine_offline_variant.h"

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

