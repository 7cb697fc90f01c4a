#include "state/library/processing_posture_store.h"

#include "models/library/posture_wire_exception.h"
#include "utils/app_log.h"
#include "utils/exception_text.h"
#include "utils/json_value_text.h"

#include <QPointer>
#include <simdjson.h>
#include <QCoroTask>

namespace {

const QString kPostureTag = QStringLiteral("posture");

QString reasonFor(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PostureWireException& wire) {
        return wire.message();
    } catch (...) {
        return exceptionText(error);
    }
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
    try {
        QCoro::Task<EngineFrame> request = _read();
        const EngineFrame reply = co_await std::move(request);
        if (!self || self->_generation != generation)
            co_return;
        self->_posture = ProcessingPosture::fromWire(reply.object());
        self->_error.reset();
    } catch (...) {
        if (!self || self->_generation != generation)
            co_return;
        const std::exception_ptr error = std::current_exception();
        AppLog::w(kPostureTag, QStringLiteral("get_processing_posture failed"), exceptionText(error));
        self->_error = reasonFor(error);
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
    std::optional<EngineFrame> reply;
    try {
        QCoro::Task<EngineFrame> request = _write(pinMainOnly, idleProcessingEnabled, processAllAsap);
        reply.emplace(co_await std::move(request));
    } catch (...) {
        if (!self)
            co_return false;
        const std::exception_ptr error = std::current_exception();
        AppLog::w(kPostureTag, QStringLiteral("set_processing_posture failed"), exceptionText(error));
        self->_error = reasonFor(error);
        self->notifyChanged();
        co_return false;
    }
    if (!self)
        co_return false;
    if (reply->text("status") == QStringLiteral("success")) {
        QCoro::Task<> read = self->refresh();
        co_await std::move(read);
        co_return self && !self->_error;
    }
    QString reason = QStringLiteral("(no message)");
    for (const std::string_view key : {std::string_view("message"), std::string_view("code"), std::string_view("error")}) {
        const std::optional<simdjson::dom::element> value = reply->member(key);
        if (value && !value->is_null()) {
            reason = jsonValueText(*value);
            break;
        }
    }
    self->_error = reason;
    self->notifyChanged();
    co_return false;
}
