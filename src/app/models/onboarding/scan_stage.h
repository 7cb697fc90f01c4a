#pragma once

#include <QString>

// The stage of the followed library scan. The order is part of the type:
// screens choose by it.
enum class ScanStage {
    idle,
    scanning,
    preparing,
    completed,
    cloudError,   // every cloud lookup failed and nothing was matched or added
    configError,  // a failure a retry does not mend
    error,
};

[[nodiscard]] constexpr bool scanStageIsTerminal(ScanStage stage)
{
    return stage == ScanStage::completed || stage == ScanStage::cloudError || stage == ScanStage::configError
           || stage == ScanStage::error;
}

[[nodiscard]] constexpr bool scanStageIsRunning(ScanStage stage)
{
    return stage == ScanStage::scanning || stage == ScanStage::preparing;
}

// "ScanStage." followed by the value's name.
[[nodiscard]] QString scanStageText(ScanStage stage);
