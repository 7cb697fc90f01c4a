#pragma once

#include "platform/secure_store.h"
#include "platform/serial_work_queue.h"

#include <QObject>

#include <functional>
#include <memory>

// The desktop's Secret Service, one call at a time on a worker thread so a
// slow service or an unlock prompt never blocks the caller. Each answer comes
// back through the event loop of the thread that owns the queue (the one that
// makes the calls), in the order the calls were made: even an answer that is
// ready at once waits for those before it.
class SecretServiceQueue final {
public:
    using Reply = std::function<void(SecureStoreAnswer)>;

    SecretServiceQueue();
    // Waits for the calls already queued; their answers are then dropped.
    ~SecretServiceQueue();
    SecretServiceQueue(const SecretServiceQueue&) = delete;
    SecretServiceQueue& operator=(const SecretServiceQueue&) = delete;

    void read(SecureItemName item, bool mayPrompt, Reply reply);
    void write(SecureItemName item, QByteArray secret, Reply reply);
    void remove(SecureItemName item, Reply reply);

private:
    void enqueue(std::function<SecureStoreAnswer()> call, Reply reply);

    // Receives the answers on the owner's thread. Declared before the worker,
    // so the worker's jobs have all ended when it goes.
    std::unique_ptr<QObject> _answers;
    SerialWorkQueue _worker;
};
