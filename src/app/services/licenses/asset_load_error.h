#pragma once

#include <QString>

#include <stdexcept>

// A file of the application's own resources that could not be read.
class AssetLoadError final : public std::runtime_error {
public:
    explicit AssetLoadError(const QString& path)
        : std::runtime_error(("could not read the asset " + path).toStdString())
    {
    }
};
