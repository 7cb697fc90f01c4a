#pragma once

// Why the engine offline page shows.
enum class EngineOfflineVariant { workerStalled, engineNotRunning, connectionLost };
