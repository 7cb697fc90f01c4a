/*
 * Builds the download link and a mail link that carries it, and packs copying and mailing into
 * callbacks that return tasks. The mail callback opens whatever link it is given, while the copy
 * callback builds the download link itself at each call.
 */
#include "widgets/guests/waiting_room_links.h"

#include "constants/build_settings.h"
#include "platform/clipboard.h"
#include "platform/url_opener.h"
#include "utils/app_log.h"
#include "utils/exception_text.h"

#include <QCoroTask>
#include <QUrl>

namespace {

QCoro::Task<bool> openMailLink(QString uri)
{
    // A throw while starting the opener or while awaiting it is logged and ends as false, so
    // callers have one failure result to handle.
    try {
        QCoro::Task<bool> opening = UrlOpener::open(std::move(uri));
        co_return co_await opening;
    } catch (...) {
        AppLog::w(QStringLiteral("waiting-room"), QStringLiteral("mailto launch failed"),
                  exceptionText(std::current_exception()));
        co_return false;
    }
}

}  // namespace

QString waitingRoomDownloadLink() { return QString::fromUtf8(BuildSettings::kSiteBaseUrl) + QStringLiteral("/get"); }

QString waitingRoomMailto()
{
    // A space becomes %20 and an ampersand %26, so the text can't end its field early.
    const auto component = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    return QStringLiteral("mailto:?subject=") + component(QStringLiteral("Your Quorbel download link"))
           + QStringLiteral("&body=") + component(waitingRoomDownloadLink());
}

WaitingRoomLinkActions WaitingRoomLinkActions::standard(Clipboard& clipboard)
{
    WaitingRoomLinkActions actions;
    actions.copy = [&clipboard]() -> QCoro::Task<void> {
        (void)clipboard.setText(waitingRoomDownloadLink());
        co_return;
    };
    actions.email = [](QString uri) { return openMailLink(std::move(uri)); };
    return actions;
}
