#pragma once

// The pool a stage of the eligible-pool explanation belongs to.
enum class PoolLane { catalog, main, vocal };
