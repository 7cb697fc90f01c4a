#pragma once

#include "platform/preference_store.h"

#include <QCoroFwd>
#include <QString>

#include <stdexcept>

// A preference that did not reach the disk, for callers that treat that as a failure of their own.
class PreferenceWriteError final : public std::runtime_error {
public:
    PreferenceWriteError(const QString& key, const QString& reason);
};

// Writes `value` (or removes the key when it is none) and raises `PreferenceWriteError` when the write failed.
QCoro::Task<void> writePreferenceOrThrow(PreferenceStore& store, QString key, std::optional<PreferenceValue> value);
