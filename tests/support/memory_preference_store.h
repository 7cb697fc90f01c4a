#pragma once

#include "platform/preference_store.h"

#include <QMap>
#include <QStringList>

// Preferences in memory for tests, with the writes it was asked for and
// optional failures of chosen keys.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    [[nodiscard]] std::optional<QString> openError() const override { return _openError; }
    [[nodiscard]] bool contains(const QString& key) const override { return _values.contains(key); }
    [[nodiscard]] std::optional<PreferenceValue> value(const QString& key) const override;
    QCoro::Task<PreferenceWriteResult> write(QString key, std::optional<PreferenceValue> value) override;

    void seed(const QString& key, PreferenceValue value) { _values.insert(key, std::move(value)); }
    void failWritesTo(const QString& key) { _failingKeys.append(key); }
    void setOpenError(QString error) { _openError = std::move(error); }

    // Keys in the order they were written (removals too).
    [[nodiscard]] const QStringList& writtenKeys() const { return _writtenKeys; }
    // Keys whose writes were made to fail, once per attempt.
    [[nodiscard]] const QStringList& failedKeys() const { return _failedKeys; }
    [[nodiscard]] const QMap<QString, PreferenceValue>& values() const { return _values; }

private:
    QMap<QString, PreferenceValue> _values;
    QStringList _failingKeys;
    QStringList _writtenKeys;
    QStringList _failedKeys;
    std::optional<QString> _openError;
};
