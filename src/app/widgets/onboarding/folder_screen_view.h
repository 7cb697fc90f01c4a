#pragma once

#include "models/onboarding/library_resume_state.h"

#include <QString>

// What the folder screen shows, as the wizard works it out.
struct FolderScreenView {
    QString path;                    // the trimmed folder text
    bool manualEntry = false;        // the typed-path field shows
    bool pickerOffered = true;       // the picker row and the manual toggle show
    bool pickerUnavailable = false;  // this platform has no folder picker
    bool engineElsewhere = false;    // the engine runs on another computer
    QString pathHint;
    QString pickerError;  // empty: none
    QString pathError;    // empty: none
    bool canScan = false;
    LibraryResumeState resume;
};
