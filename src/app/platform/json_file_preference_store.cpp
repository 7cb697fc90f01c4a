/*
 * Keeps all preferences in memory and rewrites the whole JSON file on each change. Loading sorts
 * the file's members into usable values, values of a form it cannot interpret, which are kept to
 * be written back, and oversized ones, which are dropped. If the file cannot be read or parsed,
 * `_openError` is set and writes are refused until `retryOpen` loads it successfully, so the file
 * is not overwritten.
 */
#include "platform/json_file_preference_store.h"

#include "platform/preference_json.h"
#include "utils/app_log.h"
#include "utils/json_document.h"
#include "utils/json_object_reader.h"
#include "utils/json_text_size.h"
#include "utils/ordered_json_of.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

const QString kPreferencesTag = QStringLiteral("preferences");

// Answers an empty string on success, otherwise the error's text.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    // The result needs no check here: `QSaveFile` remembers a failed write and `commit` then
    // fails, leaving the old file in place.
    file.write(bytes);
    if (!file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}

}  // namespace

JsonFilePreferenceStore::JsonFilePreferenceStore(QString path)
    : _path(std::move(path))
{
    load();
}

JsonFilePreferenceStore::~JsonFilePreferenceStore()
{
    waitForWrites();
}

QString JsonFilePreferenceStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.json");
}

void JsonFilePreferenceStore::waitForWrites()
{
    _writeQueue.waitForIdle();
}

void JsonFilePreferenceStore::load()
{
    QFile file(_path);
    // A missing file is no error: the store starts empty and the first write creates the file.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        _openError = QStringLiteral("cannot read %1: %2").arg(_path, file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    const JsonDocument document = JsonDocument::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!document.ok()) {
        _openError = QStringLiteral("%1 is not valid JSON: %2")
                         .arg(_path, QString::fromStdString(document.error().message()));
        return;
    }
    simdjson::dom::object root;
    if (document.root().get_object().get(root) != simdjson::SUCCESS) {
        _openError = QStringLiteral("%1 does not hold a JSON object").arg(_path);
        return;
    }
    for (const auto member : root) {
        const QString key = jsonQString(member.key);
        forget(key);  // of a key written twice, the last value counts
        // A dropped value enters neither map, so the next write leaves it out of the file. Its key
        // is kept until `logDroppedValues` runs.
        if (compactJsonSizeFloor(member.value, kMaxValueBytes) > kMaxValueBytes)
            _droppedKeys.append(key);
        else if (std::optional<PreferenceValue> value = preferenceOf(member.value))
            _values.insert(key, std::move(*value));
        else
            _unreadable.insert(key, orderedJsonOf(member.value));
    }
}

void JsonFilePreferenceStore::forget(const QString& key)
{
    _values.remove(key);
    _unreadable.remove(key);
}

void JsonFilePreferenceStore::logDroppedValues()
{
    for (const QString& key : std::as_const(_droppedKeys)) {
        AppLog::w(kPreferencesTag, QStringLiteral("dropped the stored preference \"%1\": its value is larger than %2 bytes")
                                       .arg(key)
                                       .arg(kMaxValueBytes));
    }
    _droppedKeys.clear();
}

void JsonFilePreferenceStore::retryOpen()
{
    // While the file was unreadable every write failed, so nothing is queued and nothing held is lost.
    if (!_openError)
        return;
    // Cleared before loading, which sets it again if the file still cannot be used.
    _openError.reset();
    _values.clear();
    _unreadable.clear();
    load();
    logDroppedValues();
}

bool JsonFilePreferenceStore::contains(const QString& key) const
{
    // A key whose stored value could not be interpreted counts as absent, though it is still in
    // the file.
    return _values.contains(key);
}

std::optional<PreferenceValue> JsonFilePreferenceStore::value(const QString& key) const
{
    const auto it = _values.constFind(key);
    if (it == _values.cend())
        return std::nullopt;
    return it.value();
}

QByteArray JsonFilePreferenceStore::serialize() const
{
    // No key is in both maps, because `forget` clears it from both before it is stored. Sorting
    // gives the file the same order at every write.
    QStringList keys = _values.keys() + _unreadable.keys();
    std::sort(keys.begin(), keys.end());
    OrderedJson root = OrderedJson::object();
    for (const QString& key : std::as_const(keys)) {
        const auto held = _values.constFind(key);
        root[key.toStdString()] = held != _values.cend() ? preferenceJson(*held) : *_unreadable.constFind(key).value();
    }
    // Invalid UTF-8 in a string is replaced; the default handler would throw and the write would
    // fail.
    return QByteArray::fromStdString(root.dump(2, ' ', false, OrderedJson::error_handler_t::replace));
}

QCoro::Task<PreferenceWriteResult> JsonFilePreferenceStore::write(QString key, std::optional<PreferenceValue> value)
{
    if (_openError)
        co_return PreferenceWriteResult::failure(*_openError);
    // Memory changes before the file does, so readers see the new value at once, and keep it even
    // if the write fails. Without a value the key is removed.
    forget(key);
    if (value)
        _values.insert(key, *value);
    // The snapshot is taken now, so the file always holds a state that existed.
    auto error = std::make_shared<QString>();
    // The job works on its own copies of the path and bytes and touches no member of the store.
    // The error text is shared, so it outlives whichever of job and coroutine ends first.
    QFuture<void> done = _writeQueue.enqueue([error, path = _path, bytes = serialize()] { *error = writeFile(path, bytes); });
    co_await done;
    if (!error->isEmpty())
        co_return PreferenceWriteResult::failure(*error);
    co_return PreferenceWriteResult::success();
}
