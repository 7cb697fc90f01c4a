#pragma once

#include "platform/standard_directories.h"

#include <QTemporaryDir>

// Folders for the pictures' run: everything in one temporary folder, with
// an engine event log so that diagnostics can be built.
class ShotDirectories final : public StandardDirectories {
public:
    ShotDirectories();

    [[nodiscard]] QString appSupport() const override { return _root.filePath(QStringLiteral("support")); }
    [[nodiscard]] std::optional<QString> downloads() const override { return _root.filePath(QStringLiteral("downloads")); }
    [[nodiscard]] QString documents() const override { return _root.filePath(QStringLiteral("documents")); }
    [[nodiscard]] QString cache() const override { return _root.filePath(QStringLiteral("cache")); }

private:
    QTemporaryDir _root;
};
