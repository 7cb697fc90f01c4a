#pragma once

#include <nlohmann/json.hpp>

#include <QFile>
#include <QString>

#include <stdexcept>
#include <string>
#include <vector>

namespace TestSupport {

// Every line of a JSON-lines file, each parsed strictly; throws when the file
// is missing, a line is not JSON or the file does not end with a newline.
inline std::vector<nlohmann::ordered_json> readJsonLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    const QByteArray bytes = file.readAll();
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        throw std::runtime_error(path.toStdString() + " does not end with a newline");
    std::vector<nlohmann::ordered_json> rows;
    for (const QByteArray& line : bytes.split('\n')) {
        if (!line.isEmpty())
            rows.push_back(nlohmann::ordered_json::parse(line.toStdString()));
    }
    return rows;
}

// The keys of a JSON object, in their order.
inline std::vector<std::string> keysOf(const nlohmann::ordered_json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

}  // namespace TestSupport
