/*
 * Turns the callback interface of the secret queue into awaitable tasks. Each operation wraps its
 * queue call in an awaiter, suspends, and resumes with the answer the queue hands to the reply
 * callback.
 */
#include "platform/system_secure_store.h"

#include <coroutine>
#include <utility>

namespace {

// Suspends a coroutine until the queue answers the call `start` makes.
class QueuedSecretAnswer final {
public:
    using Start = std::function<void(SecretServiceQueue::Reply)>;

    explicit QueuedSecretAnswer(Start start)
        : _start(std::move(start))
    {
    }

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    // The awaiter is a local of the suspended coroutine, so `this` stays valid until the resume.
    void await_suspend(std::coroutine_handle<> waiting)
    {
        _start([this, waiting](SecureStoreAnswer answer) {
            // The answer must be stored before the resume, which goes straight on to
            // `await_resume` and may end the awaiter's life; nothing here may touch members after
            // it.
            _answer = std::move(answer);
            waiting.resume();
        });
    }
    SecureStoreAnswer await_resume() { return std::move(_answer); }

private:
    Start _start;
    SecureStoreAnswer _answer;
};

}  // namespace

// Each awaiter is a named local: GCC destroys some temporaries of a co_await
// expression twice.
QCoro::Task<SecureStoreAnswer> SystemSecureStore::read(SecureItemName item, bool mayPrompt)
{
    // The closure owns the item name, so it does not depend on the caller's copy while the
    // coroutine waits.
    QueuedSecretAnswer answer([this, item = std::move(item), mayPrompt](SecretServiceQueue::Reply reply) {
        _queue.read(item, mayPrompt, std::move(reply));
    });
    co_return co_await answer;
}

QCoro::Task<SecureStoreAnswer> SystemSecureStore::write(SecureItemName item, QByteArray secret)
{
    QueuedSecretAnswer answer([this, item = std::move(item), secret = std::move(secret)](SecretServiceQueue::Reply reply) {
        _queue.write(item, secret, std::move(reply));
    });
    co_return co_await answer;
}

QCoro::Task<SecureStoreAnswer> SystemSecureStore::remove(SecureItemName item)
{
    QueuedSecretAnswer answer([this, item = std::move(item)](SecretServiceQueue::Reply reply) {
        _queue.remove(item, std::move(reply));
    });
    co_return co_await answer;
}
