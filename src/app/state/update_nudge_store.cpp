#include "state/update_nudge_store.h"

#include "utils/app_log.h"
#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"

#include <simdjson.h>

namespace {

QString replyText(simdjson::dom::object reply)
{
    return QString::fromStdString(simdjson::to_string(reply));
}

}  // namespace

UpdateNudgeStore::UpdateNudgeStore(QObject* parent)
    : ChangeNotifier(parent)
{
}

void UpdateNudgeStore::ingestReply(simdjson::dom::object reply)
{
    const JsonObjectReader reader(reply);
    const std::optional<QString> verdict = reader.optionalString("verdict");
    const bool usable = reader.optionalString("status") == QStringLiteral("success")
        && (verdict == QStringLiteral("behind") || verdict == QStringLiteral("up_to_date")
            || verdict == QStringLiteral("unknown"));
    if (!usable) {
        logOnce(QStringLiteral("unreadable get_update_check reply: ") + replyText(reply));
        _result.reset();
        _notice.reset();
        notifyChanged();
        return;
    }

    const std::optional<QString> notice = trimmedOrNone(reader.optionalString("notice"));
    const std::optional<AppVersion> current = AppVersion::tryParse(reader.optionalString("current"));
    std::optional<UpdateCheckResult> result;
    if (verdict == QStringLiteral("behind")) {
        const std::optional<AppVersion> latest = AppVersion::tryParse(reader.optionalString("latest"));
        if (!current || !latest)
            logOnce(QStringLiteral("behind verdict with unparseable versions: ") + replyText(reply));
        else
            result = UpdateCheckResult{UpdateCheckResult::Status::behind, *current, latest,
                                       reader.optionalString("release_url"), notice};
    } else if (current) {
        const auto status = verdict == QStringLiteral("up_to_date") ? UpdateCheckResult::Status::upToDate
                                                                    : UpdateCheckResult::Status::unknown;
        result = UpdateCheckResult{status, *current, std::nullopt, std::nullopt, notice};
    }
    _result = std::move(result);
    _notice = notice;
    notifyChanged();
}

void UpdateNudgeStore::logOnce(const QString& text)
{
    if (_unusableReplyLogged)
        return;
    _unusableReplyLogged = true;
    AppLog::w(QStringLiteral("update-nudge"), text + QStringLiteral(" — nudge stays hidden"));
}
