#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>

// Awaits the next emission of `signal` from `emitter`, once: a second
// emission, or the emitter's end, while the resumption is still on its way
// is ignored, and a coroutine destroyed while it waits is never resumed.
// The coroutine resumes on a later turn of the event loop, never inside the
// emission. `co_await` answers true when the signal came, false when the
// emitter went first (or was already gone). Keep it in a named local while
// it is awaited.
template <typename Emitter, typename Signal>
class SignalOnce {
    struct State;

public:
    SignalOnce(Emitter* emitter, Signal signal)
        : _state(std::make_shared<State>())
    {
        _state->emitter = emitter;
        _state->signal = signal;
    }
    SignalOnce(const SignalOnce&) = delete;
    SignalOnce& operator=(const SignalOnce&) = delete;
    ~SignalOnce()
    {
        // The waiting coroutine is being destroyed, or is done: nothing may resume it.
        _state->cancelled = true;
        _state->disconnect();
    }

    // What the coroutine waits on; it holds nothing of its own, so a copy the compiler makes is harmless.
    struct Awaiter {
        State* state;

        [[nodiscard]] bool await_ready() const { return !state->emitter; }
        void await_suspend(std::coroutine_handle<> waiting) const { state->watch(waiting); }
        [[nodiscard]] bool await_resume() const { return state->signalled; }
    };

    [[nodiscard]] Awaiter operator co_await() & { return Awaiter{_state.get()}; }

private:
    struct State : std::enable_shared_from_this<State> {
        QPointer<Emitter> emitter;
        Signal signal{};
        std::coroutine_handle<> waiting;
        QMetaObject::Connection fired;
        QMetaObject::Connection died;
        bool ended = false;
        bool signalled = false;
        bool cancelled = false;

        void watch(std::coroutine_handle<> handle)
        {
            waiting = handle;
            const std::shared_ptr<State> self = this->shared_from_this();
            fired = QObject::connect(emitter.data(), signal, QCoreApplication::instance(), [self] { self->end(true); });
            died = QObject::connect(emitter.data(), &QObject::destroyed, QCoreApplication::instance(), [self] { self->end(false); });
        }

        void disconnect()
        {
            QObject::disconnect(fired);
            QObject::disconnect(died);
        }

        void end(bool bySignal)
        {
            if (ended)
                return;
            ended = true;
            signalled = bySignal;
            disconnect();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self = this->shared_from_this()] {
                    if (!self->cancelled)
                        self->waiting.resume();
                },
                Qt::QueuedConnection);
        }
    };

    std::shared_ptr<State> _state;
};
