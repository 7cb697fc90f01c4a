/*
 * Brings install folder paths to one spelling so that they can be compared as plain text, and
 * derives the backend folder from the executable's path by text alone, without touching the disk.
 */
#include "utils/install_root.h"

#include <QRegularExpression>

namespace InstallRoot {

std::optional<QString> normalize(const std::optional<QString>& root)
{
    if (!root || root->trimmed().isEmpty())
        return std::nullopt;
    // The UNC prefix is tested first because the shorter prefix also matches it. The leading pair
    // is noted before runs collapse and restored after: "\\?\UNC\Server\Share\" ends as
    // "\\server\share".
    QString text = root->trimmed();
    if (text.startsWith(QStringLiteral("\\\\?\\UNC\\")))
        text = QStringLiteral("\\\\") + text.mid(8);
    else if (text.startsWith(QStringLiteral("\\\\?\\")))
        text = text.mid(4);
    text.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const bool doubleStart = text.startsWith(QStringLiteral("\\\\"));
    static const QRegularExpression kRuns(QStringLiteral("\\\\{2,}"));
    text.replace(kRuns, QStringLiteral("\\"));
    if (doubleStart)
        text.prepend(QLatin1Char('\\'));
    while (text.size() > 1 && text.endsWith(QLatin1Char('\\')) && !text.endsWith(QStringLiteral(":\\")))
        text.chop(1);
    return text.toLower();
}

// Two missing roots do not count as the same.
bool same(const std::optional<QString>& a, const std::optional<QString>& b)
{
    const std::optional<QString> left = normalize(a);
    const std::optional<QString> right = normalize(b);
    return left && right && *left == *right;
}

// Cuts the file name, then the folder name: "C:/Apps/App/x.exe" gives "C:\Apps\backend". Letter
// case is kept, so compare the result through `same`.
std::optional<QString> ownBackendRoot(const QString& executablePath)
{
    QString path = executablePath.trimmed();
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const qsizetype fileCut = path.lastIndexOf(QLatin1Char('\\'));
    if (fileCut <= 0)
        return std::nullopt;
    const QString folder = path.left(fileCut);
    const qsizetype folderCut = folder.lastIndexOf(QLatin1Char('\\'));
    if (folderCut <= 0)
        return std::nullopt;
    if (folder.mid(folderCut + 1).toLower() != QStringLiteral("app"))
        return std::nullopt;
    return folder.left(folderCut) + QStringLiteral("\\backend");
}

}  // namespace InstallRoot
