/*
 * Checks an address, then hands it to the replaceable launcher or to the desktop. The checks run
 * in order: a well-formed absolute URL first, then the allowed schemes; each refusal or thrown
 * launch error is logged and answered with false.
 */
#include "platform/url_opener.h"

#include "utils/app_log.h"

#include <QDesktopServices>
#include <QUrl>

#include <exception>
#include <QCoroTask>

namespace {

const QString kUrlTag = QStringLiteral("url");

// A function-local static, so the launcher exists whenever it is first asked for.
UrlOpener::Launcher& launcher()
{
    static UrlOpener::Launcher current;
    return current;
}

QString quoted(const QString& url)
{
    return QLatin1Char('"') + url + QLatin1Char('"');
}

bool needsAuthority(const QString& scheme)
{
    return scheme == QStringLiteral("https") || scheme == QStringLiteral("http");
}

}  // namespace

void UrlOpener::setLauncher(Launcher next)
{
    launcher() = std::move(next);
}

QCoro::Task<bool> UrlOpener::open(QString url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    // A relative path fails for want of a scheme, and `https:page` fails because web schemes also
    // need an authority; `mailto` has none and is let through.
    if (!parsed.isValid() || scheme.isEmpty() || (needsAuthority(scheme) && parsed.authority().isEmpty())) {
        AppLog::w(kUrlTag, QStringLiteral("refusing to open a non-absolute URL: ") + quoted(url));
        co_return false;
    }
    if (!needsAuthority(scheme) && scheme != QStringLiteral("mailto")) {
        AppLog::w(kUrlTag, QStringLiteral("refusing to open a URL of scheme ") + scheme + QStringLiteral(": ") + quoted(url));
        co_return false;
    }
    try {
        const Launcher& current = launcher();
        // An empty launcher converts to false, which selects the desktop's own.
        co_return current ? current(parsed) : QDesktopServices::openUrl(parsed);
    } catch (const std::exception& error) {
        AppLog::w(kUrlTag, QStringLiteral("launch failed for ") + quoted(url), QString::fromUtf8(error.what()));
        co_return false;
    }
}
