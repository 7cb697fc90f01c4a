/*
 * Keeps the latest update verdict and notice, and combines them with a dismissal flag to decide
 * whether the nudge shows. Each reply replaces both values but never undoes a dismissal.
 */
#include "state/update_nudge_store.h"

#include "models/engine/update_check_reply.h"
#include "utils/app_log.h"

#include <QUrl>

namespace {

const QString kUpdateNudgeTag = QStringLiteral("update-nudge");

bool isWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))
           && !url.host().isEmpty();
}

}  // namespace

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
    // Only the address is removed from the stored copy. The verdict stays, so a behind status
    // still shows the nudge without a link.
    if (_result && _result->releaseUrl && !isWebAddress(*_result->releaseUrl)) {
        if (!_droppedAddressLogged) {
            _droppedAddressLogged = true;
            AppLog::w(kUpdateNudgeTag, QStringLiteral("release address dropped: not an absolute http(s) address"),
                      *_result->releaseUrl);
        }
        _result->releaseUrl.reset();
    }
    notifyChanged();
}

bool UpdateNudgeStore::shouldShow() const
{
    if (_dismissed)
        return false;
    return (_result && _result->status == UpdateCheckResult::Status::behind) || _notice.has_value();
}

void UpdateNudgeStore::dismiss()
{
    if (_dismissed)
        return;
    _dismissed = true;
    notifyChanged();
}

void UpdateNudgeStore::logOnce(const QString& text)
{
    // One flag covers every problem text, so a different problem later is not logged either.
    if (_unusableReplyLogged)
        return;
    _unusableReplyLogged = true;
    AppLog::w(kUpdateNudgeTag, text + QStringLiteral(" — nudge stays hidden"));
}
