#include "state/update_nudge_store.h"

#include "models/engine/update_check_reply.h"
#include "utils/app_log.h"

UpdateNudgeStore::UpdateNudgeStore(QObject* parent)
    : ChangeNotifier(parent)
{
}

void UpdateNudgeStore::ingestReply(const UpdateCheckReply& reply)
{
    if (reply.problem)
        logOnce(*reply.problem);
    _result = reply.result;
    _notice = reply.notice;
    notifyChanged();
}

void UpdateNudgeStore::logOnce(const QString& text)
{
    if (_unusableReplyLogged)
        return;
    _unusableReplyLogged = true;
    AppLog::w(QStringLiteral("update-nudge"), text + QStringLiteral(" — nudge stays hidden"));
}
