#pragma once

#include "platform/standard_directories.h"

#include <QDir>
#include <QTemporaryDir>

// Standard folders inside one temporary folder; the application-support
// folder starts with one engine event log file, so an archive can be built.
class TemporaryDirectories final : public StandardDirectories {
public:
    TemporaryDirectories();

    [[nodiscard]] QString appSupport() const override { return path(QStringLiteral("support")); }
    [[nodiscard]] std::optional<QString> downloads() const override;
    [[nodiscard]] QString documents() const override { return path(QStringLiteral("documents")); }
    [[nodiscard]] QString cache() const override { return path(QStringLiteral("cache")); }

    void setHasDownloads(bool value) { _hasDownloads = value; }
    [[nodiscard]] QString path(const QString& name) const { return _root.filePath(name); }
    // Writes `bytes` to a file under the root, making its folders.
    void write(const QString& relativePath, const QByteArray& bytes) const;

private:
    QTemporaryDir _root;
    bool _hasDownloads = true;
};
