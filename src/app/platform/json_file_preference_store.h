#pragma once

#include "platform/preference_store.h"
#include "platform/serial_work_queue.h"

#include <QMap>
#include <QString>

#include <memory>
#include <QCoroFwd>

// Preferences kept as one JSON object in a file. A file that cannot be read
// or parsed is reported by `openError()` and never overwritten: every write
// then fails with that error, so a damaged file is left for the user.
class JsonFilePreferenceStore final : public PreferenceStore {
public:
    explicit JsonFilePreferenceStore(QString path);
    ~JsonFilePreferenceStore() override;

    // "preferences.json" in the application-data folder.
    [[nodiscard]] static QString defaultPath();

    [[nodiscard]] const QString& path() const { return _path; }
    [[nodiscard]] std::optional<QString> openError() const override { return _openError; }
    void retryOpen() override;

    [[nodiscard]] bool contains(const QString& key) const override;
    [[nodiscard]] std::optional<PreferenceValue> value(const QString& key) const override;
    QCoro::Task<PreferenceWriteResult> write(QString key, std::optional<PreferenceValue> value) override;

    // Waits until every queued write has reached the disk.
    void waitForWrites();

private:
    void load();
    [[nodiscard]] QByteArray serialize() const;

    QString _path;
    QMap<QString, PreferenceValue> _values;
    std::optional<QString> _openError;
    SerialWorkQueue _writeQueue;
};
