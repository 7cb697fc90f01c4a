/*
 * Writes a session's identity as a JSON row or as readable text, and derives the header of the
 * session that follows an account change.
 */
#include "services/app_log/app_log_session_header.h"

#include "constants/build_settings.h"

#include <nlohmann/json.hpp>

OrderedJson AppLogSessionHeader::toJson() const
{
    // OrderedJson keeps insertion order, so the order of these assignments is the key order in the
    // file.
    OrderedJson row = OrderedJson::object();
    row["session_id"] = JsonWriter::utf8(sessionId);
    row["app_version"] = JsonWriter::utf8(appVersion);
    row["platform"] = JsonWriter::utf8(platform);
    row["os_version"] = JsonWriter::utf8(osVersion);
    row["install_id"] = JsonWriter::utf8(installId);
    row["install_class"] = JsonWriter::utf8(installClass);
    row["account_id"] = JsonWriter::utf8(accountId);
    row["host_id"] = JsonWriter::utf8(hostId);
    return row;
}

QString AppLogSessionHeader::toString() const
{
    return QStringLiteral("AppLogSessionHeader(%1, %2, %3, %4, install=%5/%6, account=%7, host=%8)")
        .arg(sessionId, appVersion, platform, osVersion, installId, installClass, accountId, hostId);
}

AppLogSessionHeader AppLogSessionHeader::forAccount(QString newAccountId, QString newHostId, QString newSessionId) const
{
    // The values are matched by position, so they must follow the member order: host id comes
    // before account id, unlike in toJson(). The version is taken from the running build, not
    // copied from this header.
    return AppLogSessionHeader{std::move(newSessionId),
                               QString::fromLatin1(BuildSettings::kReleaseVersion),
                               platform,
                               osVersion,
                               installId,
                               installClass,
                               std::move(newHostId),
                               std::move(newAccountId)};
}
