#pragma once

#include "platform/secret_service_queue.h"
#include "platform/secure_store.h"

// The desktop's Secret Service as the application's secret store. The
// start-up owns one and hands it to the stores that keep secrets. Calls run
// one at a time off the user-interface thread and answer on it, in order.
// Destroying the store waits for the calls already made; those still waiting
// for their answer then never resume.
class SystemSecureStore final : public SecureStore {
public:
    QCoro::Task<SecureStoreAnswer> read(SecureItemName item, bool mayPrompt = true) override;
    QCoro::Task<SecureStoreAnswer> write(SecureItemName item, QByteArray secret) override;
    QCoro::Task<SecureStoreAnswer> remove(SecureItemName item) override;

private:
    SecretServiceQueue _queue;
};
