/*
 * Chooses the sentence for a failed preparation, preferring the engine's own remedy over the fixed
 * text for the fault kind.
 */
#include "utils/prepare_failure_reason.h"

QString prepareFailureReason(const std::optional<QString>& kind, const std::optional<QString>& remedy)
{
    // A remedy of only spaces counts as none, so the fault kind decides.
    const QString trimmedRemedy = remedy.value_or(QString()).trimmed();
    if (!trimmedRemedy.isEmpty())
        return trimmedRemedy;
    const QString fault = kind.value_or(QString());
    if (fault == u"disk_full")
        return QStringLiteral("This computer is out of disk space.");
    if (fault == u"runtime_broken")
        return QStringLiteral("Preparing songs for mashups can't start on this computer.");
    if (fault == u"model_unavailable")
        return QStringLiteral("Quorbel couldn't download a file it needs.");
    if (fault == u"out_of_memory")
        return QStringLiteral("This computer ran out of memory.");
    // Kinds match exactly, so "Disk_Full" also ends here.
    return QStringLiteral("Preparing failed for an unknown reason.");
}
