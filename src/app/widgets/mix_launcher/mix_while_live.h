#pragma once

// The answer of the now-or-blend question about a mix that is already running.
enum class MixWhileLive { startFresh, blendOver };
