#pragma once

#include <QString>

#include <stdexcept>

// A file operation that failed; its text names the operation, the path and
// the system's reason, and is what a failure notice shows as details.
class FileSystemError final : public std::runtime_error {
public:
    FileSystemError(const QString& operation, const QString& path, const QString& reason);

    [[nodiscard]] const QString& path() const { return _path; }
    [[nodiscard]] QString text() const { return QString::fromUtf8(what()); }

    // The same with the reason of the last failed system call (errno).
    [[nodiscard]] static FileSystemError fromErrno(const QString& operation, const QString& path);

private:
    QString _path;
};
