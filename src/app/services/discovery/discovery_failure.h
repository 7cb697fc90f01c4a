/*
 * Carries the reason a browse failed as a kind and a message.
 */
#pragma once

#include <QString>

// Why a browse could not list the LAN's engines.
struct DiscoveryFailure {
    enum class Kind { browseFailed, noEventStream };

    Kind kind = Kind::browseFailed;
    QString message;

    // "DiscoveryFailure(browseFailed: <message>)".
    [[nodiscard]] QString toString() const
    {
        // Every kind except browseFailed prints as noEventStream, so a new enumerator needs its
        // own branch here.
        return QStringLiteral("DiscoveryFailure(")
               + (kind == Kind::browseFailed ? QStringLiteral("browseFailed") : QStringLiteral("noEventStream"))
               + QStringLiteral(": ") + message + QLatin1Char(')');
    }

    friend bool operator==(const DiscoveryFailure&, const DiscoveryFailure&) = default;
};
