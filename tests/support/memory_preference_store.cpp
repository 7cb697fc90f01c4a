/*
 * Looks preferences up in an in-memory map and writes to it, unless the key was set to fail.
 */
#include "support/memory_preference_store.h"
#include <QCoroTask>

std::optional<PreferenceValue> MemoryPreferenceStore::value(const QString& key) const
{
    const auto it = _values.constFind(key);
    if (it == _values.cend())
        return std::nullopt;
    return it.value();
}

QCoro::Task<PreferenceWriteResult> MemoryPreferenceStore::write(QString key, std::optional<PreferenceValue> value)
{
    // A failed write leaves the stored value as it was and the key out of `_writtenKeys`.
    if (_failingKeys.contains(key)) {
        _failedKeys.append(key);
        co_return PreferenceWriteResult::failure(QStringLiteral("disk full"));
    }
    _writtenKeys.append(key);
    if (value)
        _values.insert(key, std::move(*value));
    else
        _values.remove(key);
    co_return PreferenceWriteResult::success();
}
