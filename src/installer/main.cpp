#include "installer_script.h"
#include "script_run.h"

#include <cstdio>

// Runs the engine's install script from this bundle with the arguments given
// here, and ends with its outcome.
int main(int argc, char** argv)
{
    const InstallerScript script = findInstallerScript();
    if (!script.failure.empty()) {
        std::fputs(script.failure.c_str(), stderr);
        return 2;
    }
    return runScript(script.path, script.descriptor, argc - 1, argv + 1);
}
