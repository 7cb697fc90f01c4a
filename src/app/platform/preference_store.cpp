/*
 * Builds typed reads and writes on the two virtual calls `value` and `write`. A getter narrows
 * what `value` returns to the type asked for; a setter wraps its argument in a `PreferenceValue`
 * and passes it to `write`, and removal is a write of none. No state is kept here, so order and
 * completion are those of the implementation's `write`.
 */
#include "platform/preference_store.h"
#include <QCoroTask>

namespace {

template <typename T>
std::optional<T> typed(const std::optional<PreferenceValue>& value)
{
    if (!value)
        return std::nullopt;
    // Matches the held alternative exactly, without conversion: a stored qint64 5 read through
    // `getDouble` gives none, not 5.0.
    if (const T* held = std::get_if<T>(&*value))
        return *held;
    return std::nullopt;
}

}  // namespace

std::optional<QString> PreferenceStore::getString(const QString& key) const { return typed<QString>(value(key)); }
std::optional<bool> PreferenceStore::getBool(const QString& key) const { return typed<bool>(value(key)); }
std::optional<qint64> PreferenceStore::getInt(const QString& key) const { return typed<qint64>(value(key)); }
std::optional<double> PreferenceStore::getDouble(const QString& key) const { return typed<double>(value(key)); }
std::optional<QStringList> PreferenceStore::getStringList(const QString& key) const
{
    return typed<QStringList>(value(key));
}

QCoro::Task<PreferenceWriteResult> PreferenceStore::setString(QString key, QString value)
{
    // Not a coroutine: `write` is called before this returns, and its task is handed on.
    return write(std::move(key), PreferenceValue(std::move(value)));
}

QCoro::Task<PreferenceWriteResult> PreferenceStore::setBool(QString key, bool value)
{
    return write(std::move(key), PreferenceValue(value));
}

QCoro::Task<PreferenceWriteResult> PreferenceStore::setInt(QString key, qint64 value)
{
    return write(std::move(key), PreferenceValue(value));
}

QCoro::Task<PreferenceWriteResult> PreferenceStore::setDouble(QString key, double value)
{
    return write(std::move(key), PreferenceValue(value));
}

QCoro::Task<PreferenceWriteResult> PreferenceStore::setStringList(QString key, QStringList value)
{
    return write(std::move(key), PreferenceValue(std::move(value)));
}

QCoro::Task<PreferenceWriteResult> PreferenceStore::remove(QString key)
{
    return write(std::move(key), std::nullopt);
}

QString PreferenceStore::typeName(const PreferenceValue& value)
{
    // The numbers follow the order of alternatives in `PreferenceValue`; reordering the variant
    // would still compile but give wrong names.
    switch (value.index()) {
    case 0: return QStringLiteral("text");
    case 1: return QStringLiteral("flag");
    case 2: return QStringLiteral("integer");
    case 3: return QStringLiteral("real");
    default: return QStringLiteral("text list");
    }
}
