#pragma once

#include "utils/json_writer.h"

#include <QString>

// Who wrote one session file: the first row of the file, and the source of
// its name (install id, account id and session id).
struct AppLogSessionHeader {
    QString sessionId;
    QString appVersion;
    QString platform;
    QString osVersion;
    QString installId;
    QString installClass;
    QString hostId;
    QString accountId;

    // Keys in the order of the header row, before its time stamp.
    [[nodiscard]] OrderedJson toJson() const;
    [[nodiscard]] QString toString() const;
    // The header of the session that follows this one when the signed-in
    // account changes: same platform and installation, new account, host and session.
    [[nodiscard]] AppLogSessionHeader forAccount(QString newAccountId, QString newHostId, QString newSessionId) const;

    friend bool operator==(const AppLogSessionHeader&, const AppLogSessionHeader&) = default;
};
