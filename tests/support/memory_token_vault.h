/*
 * Keeps one refresh token in a public field that tests set and inspect, and can park reads on a
 * shared gate or make reads and writes throw.
 */
#pragma once

#include "services/accounts/refresh_token_vault.h"
#include "services/accounts/token_vault_error.h"
#include "utils/settle_once.h"

#include <QCoroTask>

#include <memory>
#include <optional>

// A refresh-token vault in memory. A failure set for an operation answers
// every such call with it; a held read waits until `releaseRead`.
class MemoryTokenVault final : public RefreshTokenVault {
public:
    [[nodiscard]] QString name() const override { return QStringLiteral("keychain"); }

    QCoro::Task<std::optional<QString>> read() override
    {
        ++reads;
        // The local copy keeps the gate alive while the read is suspended, because `releaseRead`
        // empties the member.
        if (const std::shared_ptr<SettleOnce<bool>> gate = _readGate) {
            co_await gate->wait();
        }
        // Checked after the gate, so a failure or token set while the read is held decides how it
        // ends.
        if (readFailure)
            throw *readFailure;
        co_return token;
    }

    QCoro::Task<void> write(QString value) override
    {
        if (writeFailure)
            throw *writeFailure;
        token = std::move(value);
        co_return;
    }

    QCoro::Task<void> remove() override
    {
        ++removals;
        token.reset();
        co_return;
    }

    void holdReads() { _readGate = std::make_shared<SettleOnce<bool>>(); }
    void releaseRead()
    {
        // Emptying the member first lets reads that start from here on pass without waiting.
        if (const std::shared_ptr<SettleOnce<bool>> gate = std::exchange(_readGate, nullptr))
            gate->settle(true);
    }

    std::optional<QString> token;
    std::optional<TokenVaultError> readFailure;
    std::optional<TokenVaultError> writeFailure;
    int reads = 0;
    int removals = 0;

private:
    std::shared_ptr<SettleOnce<bool>> _readGate;
};
