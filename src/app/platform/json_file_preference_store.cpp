#include "platform/json_file_preference_store.h"

#include "platform/debug_console.h"
#include "utils/json_document.h"
#include "utils/json_object_reader.h"
#include "utils/json_writer.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <simdjson.h>
#include <nlohmann/json.hpp>

namespace {

QString writeFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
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
        const simdjson::dom::element item = member.value;
        switch (item.type()) {
        case simdjson::dom::element_type::STRING:
            _values.insert(key, jsonQString(item.get_string().value_unsafe()));
            break;
        case simdjson::dom::element_type::BOOL: _values.insert(key, item.get_bool().value_unsafe()); break;
        case simdjson::dom::element_type::INT64: _values.insert(key, qint64(item.get_int64().value_unsafe())); break;
        case simdjson::dom::element_type::DOUBLE: _values.insert(key, item.get_double().value_unsafe()); break;
        case simdjson::dom::element_type::ARRAY: {
            QStringList list;
            bool allText = true;
            const simdjson::dom::array entries = item.get_array().value_unsafe();
            for (const simdjson::dom::element entry : entries) {
                if (!entry.is_string()) {
                    allText = false;
                    break;
                }
                list.append(jsonQString(entry.get_string().value_unsafe()));
            }
            if (allText) {
                _values.insert(key, list);
                break;
            }
            [[fallthrough]];
        }
        default:
            DebugConsole::print(QStringLiteral("Preferences: ignoring %1, which holds no preference type").arg(key));
            break;
        }
    }
}

void JsonFilePreferenceStore::retryOpen()
{
    // While the file was unreadable every write failed, so nothing is queued and nothing held is lost.
    if (!_openError)
        return;
    _openError.reset();
    _values.clear();
    load();
}

bool JsonFilePreferenceStore::contains(const QString& key) const
{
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
    OrderedJson root = OrderedJson::object();
    for (auto it = _values.cbegin(); it != _values.cend(); ++it) {
        const std::string key = it.key().toStdString();
        std::visit(
            [&](const auto& held) {
                using T = std::decay_t<decltype(held)>;
                if constexpr (std::is_same_v<T, QString>) {
                    root[key] = held.toStdString();
                } else if constexpr (std::is_same_v<T, QStringList>) {
                    OrderedJson list = OrderedJson::array();
                    for (const QString& entry : held)
                        list.push_back(entry.toStdString());
                    root[key] = std::move(list);
                } else {
                    root[key] = held;
                }
            },
            it.value());
    }
    return QByteArray::fromStdString(root.dump(2, ' ', false, OrderedJson::error_handler_t::replace));
}

QCoro::Task<PreferenceWriteResult> JsonFilePreferenceStore::write(QString key, std::optional<PreferenceValue> value)
{
    if (_openError)
        co_return PreferenceWriteResult::failure(*_openError);
    if (value)
        _values.insert(key, *value);
    else
        _values.remove(key);
    // The snapshot is taken now, so the file always holds a state that existed.
    auto error = std::make_shared<QString>();
    QFuture<void> done = _writeQueue.enqueue([error, path = _path, bytes = serialize()] { *error = writeFile(path, bytes); });
    co_await done;
    if (!error->isEmpty())
        co_return PreferenceWriteResult::failure(*error);
    co_return PreferenceWriteResult::success();
}
