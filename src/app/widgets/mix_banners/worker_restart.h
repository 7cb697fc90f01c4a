#pragma once

#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QObject>

#include <functional>
#include <optional>

// A restart of the engine's mix worker, one request at a time: the worker
// banner shows the note of the last attempt after "Mixing stopped.", the
// offline page its outcome and the failure's details.
class WorkerRestart final : public QObject {
    Q_OBJECT

public:
    using Request = std::function<QCoro::Task<EngineResult<void>>()>;

    enum class Outcome {
        none,        // no attempt finished yet, or one runs
        started,     // the engine answered "success"
        refused,     // the engine answered, but not with "success"
        unanswered,  // the request failed: time-out, link down, busy engine
    };

    explicit WorkerRestart(Request request, QObject* parent = nullptr);

    [[nodiscard]] bool restarting() const { return _restarting; }
    [[nodiscard]] const std::optional<QString>& note() const { return _note; }
    [[nodiscard]] Outcome outcome() const { return _outcome; }
    // What went wrong in the last attempt, for a details block; none after a start.
    [[nodiscard]] const std::optional<QString>& failureDetails() const { return _failureDetails; }
    // Starts a restart unless one runs; answers whether it started.
    bool restart();

signals:
    void changed();

private:
    QCoro::Task<void> run();

    Request _request;
    bool _restarting = false;
    std::optional<QString> _note;
    Outcome _outcome = Outcome::none;
    std::optional<QString> _failureDetails;
};
