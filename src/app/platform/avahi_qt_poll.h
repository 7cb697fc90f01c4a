#pragma once

#include <memory>

struct AvahiPoll;

// The main loop an Avahi client runs on: its file descriptors are watched by
// socket notifiers and its time-outs run on timers, all on the thread that
// made the poll, so the client's callbacks arrive on the event loop. The
// poll must outlive every Avahi object made with it.
class AvahiQtPoll final {
public:
    AvahiQtPoll();
    ~AvahiQtPoll();
    AvahiQtPoll(const AvahiQtPoll&) = delete;
    AvahiQtPoll& operator=(const AvahiQtPoll&) = delete;

    [[nodiscard]] const AvahiPoll* api() const { return _api.get(); }

private:
    std::unique_ptr<AvahiPoll> _api;
};
