#pragma once

#include "models/library/processing_posture.h"
#include "state/change_notifier.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QString>

#include <functional>
#include <optional>

// The engine's processing posture as last read, and the writes of its three
// switchable flags. Only the newest read may change the store; a write
// changes the posture only through the read that follows it.
class ProcessingPostureStore final : public ChangeNotifier {
    Q_OBJECT

public:
    // A failure's sentence, when it has one, is why the posture is unknown.
    using Read = std::function<QCoro::Task<EngineResult<ProcessingPosture>>()>;
    // Sends "set_processing_posture" with only the flags given; a refusal's
    // sentence is what the engine said.
    using Write = std::function<QCoro::Task<EngineResult<void>>(std::optional<bool> pinMainOnly,
                                                               std::optional<bool> idleProcessingEnabled,
                                                               std::optional<bool> processAllAsap)>;

    ProcessingPostureStore(Read read, Write write, QObject* parent = nullptr);

    [[nodiscard]] const std::optional<ProcessingPosture>& posture() const { return _posture; }
    [[nodiscard]] const std::optional<QString>& error() const { return _error; }
    [[nodiscard]] bool loading() const { return _loading; }

    // Never fails its caller.
    QCoro::Task<void> refresh();
    QCoro::Task<bool> setProcessAllAsap(bool value);
    QCoro::Task<bool> setIdleProcessingEnabled(bool value);
    QCoro::Task<bool> setPinMainOnly(bool value);

private:
    QCoro::Task<bool> write(std::optional<bool> pinMainOnly, std::optional<bool> idleProcessingEnabled,
                            std::optional<bool> processAllAsap);

    Read _read;
    Write _write;
    std::optional<ProcessingPosture> _posture;
    std::optional<QString> _error;
    bool _loading = false;
    qint64 _generation = 0;
};
