#include "platform/preference_write_error.h"
#include <QCoroTask>

PreferenceWriteError::PreferenceWriteError(const QString& key, const QString& reason)
    : std::runtime_error(QStringLiteral("cannot write %1: %2").arg(key, reason).toStdString())
{
}

QCoro::Task<> writePreferenceOrThrow(PreferenceStore& store, QString key, std::optional<PreferenceValue> value)
{
    // The task is named before it is awaited: g++ 12 mishandles temporaries inside a co_await operand.
    QCoro::Task<PreferenceWriteResult> writing = store.write(key, std::move(value));
    const PreferenceWriteResult result = co_await writing;
    if (!result.ok())
        throw PreferenceWriteError(key, *result.error);
}
