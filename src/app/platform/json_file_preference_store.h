#pragma once

#include "platform/preference_store.h"
#include "platform/serial_work_queue.h"
#include "utils/json_value.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <QCoroFwd>

// Preferences kept as one JSON object in a file. A file that cannot be read
// or parsed is reported by `openError()` and never overwritten: every write
// then fails with that error, so a damaged file is left for the user.
//
// A member of no preference type (written by a newer version, say) reads as
// absent and is written back as it was, until a write or removal of its key
// replaces it. A value larger than `kMaxValueBytes` is not kept at all: it
// reads as absent and leaves the file at the next write.
class JsonFilePreferenceStore final : public PreferenceStore {
public:
    // The largest value kept, measured as its compact JSON text.
    static constexpr std::size_t kMaxValueBytes = 64 * 1024;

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

    // Logs the keys whose values were too large to keep. The file is read
    // before the log opens, so start-up calls this once it has; a later
    // `retryOpen` logs at once.
    void logDroppedValues();

    // Waits until every queued write has reached the disk.
    void waitForWrites();

private:
    void load();
    void forget(const QString& key);
    [[nodiscard]] QByteArray serialize() const;

    QString _path;
    QMap<QString, PreferenceValue> _values;
    QMap<QString, JsonValue> _unreadable;  // written back, never read
    QStringList _droppedKeys;              // not yet logged
    std::optional<QString> _openError;
    SerialWorkQueue _writeQueue;
};
