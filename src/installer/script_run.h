#pragma once

#include <string>

// Runs the script open on `descriptor` with /bin/bash, as `script` ($0),
// passing on `arguments` (the launcher's own arguments without its name,
// `count` of them), waits for it and gives the launcher's exit status: the
// script's own status, 128 + N when a signal N ended it, 2 when the script
// could not be started or followed. The shell reads the descriptor, never
// the path, so what runs is the file that was checked.
[[nodiscard]] int runScript(const std::string& script, int descriptor, int count, char* const* arguments);
