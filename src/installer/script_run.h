#pragma once

#include <string>

// Runs `script` with /bin/bash, passing on `arguments` (the launcher's own
// arguments without its name, `count` of them), waits for it and gives the
// launcher's exit status: the script's own status, 128 + N when a signal N
// ended it, 2 when the script could not be started or followed.
[[nodiscard]] int runScript(const std::string& script, int count, char* const* arguments);
