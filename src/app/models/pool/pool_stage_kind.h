#pragma once

// Whether a stage counts what is left after the stages above it (`remainder`)
// or what it takes away (`excluded`).
enum class PoolStageKind { remainder, excluded };
