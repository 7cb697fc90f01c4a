/*
 * Turns each request into a job that owns copies of its arguments, runs it on the serial worker
 * and posts the answer to `_answers`, whose thread then runs the reply. One worker and one
 * receiving object keep replies in call order.
 */
#include "platform/secret_service_queue.h"

#include "platform/secret_service_calls.h"

#include <utility>

SecretServiceQueue::SecretServiceQueue()
    : _answers(std::make_unique<QObject>())
{
}

SecretServiceQueue::~SecretServiceQueue()
{
    _worker.waitForIdle();
}

void SecretServiceQueue::read(SecureItemName item, bool mayPrompt, Reply reply)
{
    enqueue([item = std::move(item), mayPrompt] { return SecretServiceCalls::read(item, mayPrompt); }, std::move(reply));
}

void SecretServiceQueue::write(SecureItemName item, QByteArray secret, Reply reply)
{
    enqueue([item = std::move(item), secret = std::move(secret)] { return SecretServiceCalls::write(item, secret); },
            std::move(reply));
}

void SecretServiceQueue::remove(SecureItemName item, Reply reply)
{
    enqueue([item = std::move(item)] { return SecretServiceCalls::remove(item); }, std::move(reply));
}

void SecretServiceQueue::enqueue(std::function<SecureStoreAnswer()> call, Reply reply)
{
    // Jobs capture this pointer rather than the queue. It stays valid because the destructor waits
    // for the worker before `_answers` is destroyed.
    QObject* answers = _answers.get();
    _worker.enqueue([answers, call = std::move(call), reply = std::move(reply)] {
        SecureStoreAnswer answer = call();
        // Posted events to one thread arrive in the order they were posted.
        QMetaObject::invokeMethod(
            answers, [reply, answer = std::move(answer)] { reply(answer); }, Qt::QueuedConnection);
    });
}
