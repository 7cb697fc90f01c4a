#pragma once

#include "models/engine/build_identity.h"
#include "models/engine/engine_build_verdict.h"
#include "models/engine/engine_probe.h"

// The verdict on an engine's build against this application's `app`: the
// first rule that applies decides (no usable answer, no build, the same
// install folder, another distribution, versions that do not compare, the
// same version, a different one). A `dev` or `unknown` flavour never makes
// a mismatch by itself.
[[nodiscard]] EngineBuildVerdict compareBuilds(const BuildIdentity& app, const EngineProbe& probe);
