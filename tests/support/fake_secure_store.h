/*
 * Keeps secrets in a hash under a text key and answers the SecureStore calls from it without
 * suspending. The failure switches are checked before the hash is touched, so a failing call
 * leaves items and removed as they were.
 */
#pragma once

#include "platform/secure_store.h"

#include <QHash>
#include <QList>

#include <optional>

// A secret store in memory. A status set in `failWith` answers every call
// that way (a read of a locked or unavailable store, a failed write).
class FakeSecureStore final : public SecureStore {
public:
    QCoro::Task<SecureStoreAnswer> read(SecureItemName item, bool) override
    {
        if (failWith)
            co_return SecureStoreAnswer{*failWith, {}, error()};
        const auto found = items.constFind(key(item));
        if (found == items.constEnd())
            co_return SecureStoreAnswer{SecureStoreStatus::noItem, {}, std::nullopt};
        co_return SecureStoreAnswer{SecureStoreStatus::done, *found, std::nullopt};
    }

    QCoro::Task<SecureStoreAnswer> write(SecureItemName item, QByteArray secret) override
    {
        // failWith decides the status even when failWrites is set too; failWrites alone gives
        // failed and leaves reads and removals working.
        if (failWith || failWrites)
            co_return SecureStoreAnswer{failWith.value_or(SecureStoreStatus::failed), {}, error()};
        items.insert(key(item), secret);
        co_return SecureStoreAnswer{};
    }

    QCoro::Task<SecureStoreAnswer> remove(SecureItemName item) override
    {
        if (failWith)
            co_return SecureStoreAnswer{*failWith, {}, error()};
        items.remove(key(item));
        // Noted even when the store held no such item, so this lists successful calls rather than
        // deleted entries.
        removed.append(item);
        co_return SecureStoreAnswer{};
    }

    // Schema "a" with account "b" gives "a/b"; a test that fills items directly must use the same
    // form.
    [[nodiscard]] static QString key(const SecureItemName& item) { return item.schema + u'/' + item.account; }
    [[nodiscard]] std::optional<QByteArray> secretOf(const SecureItemName& item) const
    {
        const auto found = items.constFind(key(item));
        return found == items.constEnd() ? std::nullopt : std::optional<QByteArray>(*found);
    }

    std::optional<SecureStoreStatus> failWith;
    bool failWrites = false;
    QHash<QString, QByteArray> items;
    QList<SecureItemName> removed;

private:
    [[nodiscard]] std::optional<SecureStoreError> error() const
    {
        // Error details go with the failed status alone: another status in failWith yields none,
        // even with failWrites set.
        if (failWith == SecureStoreStatus::failed || (!failWith && failWrites))
            return SecureStoreError{QStringLiteral("secret-error-quark"), 1, QStringLiteral("the store failed")};
        return std::nullopt;
    }
};
