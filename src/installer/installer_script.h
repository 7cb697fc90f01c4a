#pragma once

#include <string>

// The install script `Resources/install-quorbel-launcher.sh` beside the
// `bin` folder that holds this executable, opened for reading. Neither
// `Resources` nor the script may be a symbolic link, and the script must be a
// regular file: the launcher never runs something from outside its bundle,
// nor blocks on a pipe or device put in the script's place.
struct InstallerScript {
    std::string path;
    // The open script, inherited by the shell that runs it; -1 on failure.
    int descriptor = -1;
    // Empty when the script was opened; otherwise the line (ending in a line
    // break) that says which step failed.
    std::string failure;
};

[[nodiscard]] InstallerScript findInstallerScript();
