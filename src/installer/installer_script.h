#pragma once

#include <string>

// Where the install script lies: `Resources/install-quorbel-launcher.sh`
// beside the `bin` folder that holds this executable.
struct InstallerScript {
    std::string path;
    // Empty when the script was found and is readable; otherwise the line
    // (ending in a line break) that says which step failed.
    std::string failure;
};

[[nodiscard]] InstallerScript findInstallerScript();
