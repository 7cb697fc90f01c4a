#pragma once

#include <QString>

#include <optional>

// A move to an address that the LAN named for this engine, not yet trusted:
// it is remembered only once the engine there names itself by the install
// id that the LAN was asked for, and it is rolled back when it drops first
// or another engine answers.
struct PendingSupersede {
    QString oldUrl;
    QString oldAddress;  // host:port of `oldUrl`
    QString newUrl;
    QString newAddress;  // as the LAN answered it
    QString expectedInstallId;
    bool handshakeCompleted = false;
    std::optional<QString> answeredInstallId;  // set when another engine answered

    // The join line written when the move is rolled back.
    [[nodiscard]] QString rollBackLine() const;
};
