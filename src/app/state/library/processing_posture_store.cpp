/*
 * Reads the engine's posture through one injected callable and sends flag changes through another.
 * The three setters funnel into one write, which awaits a refresh on success and records only the
 * reason on failure. Both coroutines that wait on the engine hold a guarded pointer, because the
 * store may be destroyed before the answer arrives.
 */
#include "state/library/processing_posture_store.h"

#include "utils/app_log.h"

#include <QPointer>
#include <QCoroTask>

namespace {

const QString kPostureTag = QStringLiteral("posture");

QString postureReasonFor(const EngineFailure& failure)
{
    return failure.sentence().value_or(failure.detail());
}

}  // namespace

ProcessingPostureStore::ProcessingPostureStore(Read read, Write write, QObject* parent)
    : ChangeNotifier(parent)
    , _read(std::move(read))
    , _write(std::move(write))
{
}

QCoro::Task<> ProcessingPostureStore::refresh()
{
    QPointer<ProcessingPostureStore> self(this);
    const qint64 generation = ++_generation;
    _loading = true;
    notifyChanged();
    QCoro::Task<EngineResult<ProcessingPosture>> request = _read();
    const EngineResult<ProcessingPosture> read = co_await std::move(request);
    // Of two overlapping first refreshes, the older holds 1 and finds 2 here, so it leaves
    // everything alone, including the loading flag, which the newer one clears.
    if (!self || self->_generation != generation)
        co_return;
    if (read.ok()) {
        self->_posture = read.value();
        self->_error.reset();
    } else {
        AppLog::w(kPostureTag, QStringLiteral("get_processing_posture failed"), read.error().detail());
        // The posture from an earlier good read stays in place beside the error.
        self->_error = postureReasonFor(read.error());
    }
    self->_loading = false;
    self->notifyChanged();
}

QCoro::Task<bool> ProcessingPostureStore::setProcessAllAsap(bool value)
{
    return write(std::nullopt, std::nullopt, value);
}

QCoro::Task<bool> ProcessingPostureStore::setIdleProcessingEnabled(bool value)
{
    return write(std::nullopt, value, std::nullopt);
}

QCoro::Task<bool> ProcessingPostureStore::setPinMainOnly(bool value)
{
    return write(value, std::nullopt, std::nullopt);
}

QCoro::Task<bool> ProcessingPostureStore::write(std::optional<bool> pinMainOnly, std::optional<bool> idleProcessingEnabled,
                                                std::optional<bool> processAllAsap)
{
    QPointer<ProcessingPostureStore> self(this);
    QCoro::Task<EngineResult<void>> request = _write(pinMainOnly, idleProcessingEnabled, processAllAsap);
    const EngineResult<void> written = co_await std::move(request);
    if (!self)
        co_return false;
    if (written.ok()) {
        QCoro::Task<> read = self->refresh();
        co_await std::move(read);
        // The store may have gone during the refresh, hence the second check; an accepted write
        // still answers false when the read after it failed.
        co_return self && !self->_error;
    }
    // A refusal skips the log but still becomes the error below.
    if (!written.error().isRefusal())
        AppLog::w(kPostureTag, QStringLiteral("set_processing_posture failed"), written.error().detail());
    self->_error = postureReasonFor(written.error());
    self->notifyChanged();
    co_return false;
}
