/*
 * Unwraps one lane's optional playlist list; a known list that is itself empty comes back the same
 * as an unknown one, only without the log line.
 */
#include "widgets/mix_launcher/pool_restatement.h"

#include "utils/app_log.h"

QStringList poolRestatementFor(const std::optional<QStringList>& playlists, const QString& lane)
{
    if (playlists)
        return *playlists;
    AppLog::d(QStringLiteral("mix"), QStringLiteral("the ") + lane
                  + QStringLiteral(" pool is UNKNOWN on this client — sending the \"leave the pool alone\" empty list "
                                   "rather than guessing a selection"));
    return {};
}
