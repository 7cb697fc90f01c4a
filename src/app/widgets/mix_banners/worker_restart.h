#pragma once

#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QObject>

#include <functional>
#include <optional>

// The worker banner's restart: one request at a time, and the note of the
// last attempt shown after "Mixing stopped.".
class WorkerRestart final : public QObject {
    Q_OBJECT

public:
    using Request = std::function<QCoro::Task<EngineResult<void>>()>;

    explicit WorkerRestart(Request request, QObject* parent = nullptr);

    [[nodiscard]] bool restarting() const { return _restarting; }
    [[nodiscard]] const std::optional<QString>& note() const { return _note; }
    void restart();

signals:
    void changed();

private:
    QCoro::Task<void> run();

    Request _request;
    bool _restarting = false;
    std::optional<QString> _note;
};
