#pragma once

#include <QCoroFwd>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// One stored preference: text, flag, integer, real or list of texts.
using PreferenceValue = std::variant<QString, bool, qint64, double, QStringList>;

struct PreferenceWriteResult {
    std::optional<QString> error;  // none when the write reached the disk

    [[nodiscard]] bool ok() const { return !error.has_value(); }
    static PreferenceWriteResult success() { return {}; }
    static PreferenceWriteResult failure(QString message) { return {std::move(message)}; }
};

// The key-value preference store. Reads answer from memory at once; a write
// changes memory at once and completes when it reached the disk. Writes reach
// the disk in the order they were made.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // Why the stored preferences could not be read; none when they were.
    [[nodiscard]] virtual std::optional<QString> openError() const { return std::nullopt; }
    // After an open error, reads the stored preferences again, as at opening.
    virtual void retryOpen() {}

    [[nodiscard]] virtual bool contains(const QString& key) const = 0;
    [[nodiscard]] virtual std::optional<PreferenceValue> value(const QString& key) const = 0;
    // Stores `value`, or removes the key when `value` is none.
    virtual QCoro::Task<PreferenceWriteResult> write(QString key, std::optional<PreferenceValue> value) = 0;

    // Typed reads: none when the key is absent or holds another type.
    [[nodiscard]] std::optional<QString> getString(const QString& key) const;
    [[nodiscard]] std::optional<bool> getBool(const QString& key) const;
    [[nodiscard]] std::optional<qint64> getInt(const QString& key) const;
    [[nodiscard]] std::optional<double> getDouble(const QString& key) const;
    [[nodiscard]] std::optional<QStringList> getStringList(const QString& key) const;

    QCoro::Task<PreferenceWriteResult> setString(QString key, QString value);
    QCoro::Task<PreferenceWriteResult> setBool(QString key, bool value);
    QCoro::Task<PreferenceWriteResult> setInt(QString key, qint64 value);
    QCoro::Task<PreferenceWriteResult> setDouble(QString key, double value);
    QCoro::Task<PreferenceWriteResult> setStringList(QString key, QStringList value);
    QCoro::Task<PreferenceWriteResult> remove(QString key);

    // "text", "flag", "integer", "real" or "text list".
    [[nodiscard]] static QString typeName(const PreferenceValue& value);
};
