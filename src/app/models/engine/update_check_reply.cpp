/*
 * Sorts a reply into three outcomes: unusable with a problem, usable with a result, or usable
 * without one. Status and verdict are tested first, and only a usable reply has its notice and
 * versions read. The notice is kept on the reply as well as in the result, so it survives when the
 * versions cannot be read.
 */
#include "models/engine/update_check_reply.h"

#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"

#include <simdjson.h>

UpdateCheckReply UpdateCheckReply::fromJson(simdjson::dom::object reply)
{
    const JsonObjectReader reader(reply);
    const QString replyText = QString::fromStdString(simdjson::to_string(reply));
    const std::optional<QString> verdict = reader.optionalString("verdict");
    UpdateCheckReply read;
    read.usable = reader.optionalString("status") == QStringLiteral("success")
        && (verdict == QStringLiteral("behind") || verdict == QStringLiteral("up_to_date")
            || verdict == QStringLiteral("unknown"));
    if (!read.usable) {
        read.problem = QStringLiteral("unreadable get_update_check reply: ") + replyText;
        return read;
    }
    read.notice = trimmedOrNone(reader.optionalString("notice"));
    // An unreadable current version drops the result for every verdict, but only "behind" also
    // records a problem.
    const std::optional<AppVersion> current = AppVersion::tryParse(reader.optionalString("current"));
    if (verdict == QStringLiteral("behind")) {
        // Read only for "behind", the one verdict that needs both versions; the reply stays usable
        // if either fails.
        const std::optional<AppVersion> latest = AppVersion::tryParse(reader.optionalString("latest"));
        if (!current || !latest)
            read.problem = QStringLiteral("behind verdict with unparseable versions: ") + replyText;
        else
            read.result = UpdateCheckResult{UpdateCheckResult::Status::behind, *current, latest,
                                            reader.optionalString("release_url"), read.notice};
    } else if (current) {
        const auto status = verdict == QStringLiteral("up_to_date") ? UpdateCheckResult::Status::upToDate
                                                                    : UpdateCheckResult::Status::unknown;
        read.result = UpdateCheckResult{status, *current, std::nullopt, std::nullopt, read.notice};
    }
    return read;
}
