/*
 * Turns a scan stage into fixed text, such as "ScanStage.cloudError" for `cloudError`.
 */
#include "models/onboarding/scan_stage.h"

QString scanStageText(ScanStage stage)
{
    // A value outside the enumeration matches no case and keeps this name, so it reads as
    // "ScanStage.idle".
    const char* name = "idle";
    switch (stage) {
    case ScanStage::idle: name = "idle"; break;
    case ScanStage::scanning: name = "scanning"; break;
    case ScanStage::preparing: name = "preparing"; break;
    case ScanStage::completed: name = "completed"; break;
    case ScanStage::cloudError: name = "cloudError"; break;
    case ScanStage::configError: name = "configError"; break;
    case ScanStage::error: name = "error"; break;
    }
    return QStringLiteral("ScanStage.") + QString::fromLatin1(name);
}
