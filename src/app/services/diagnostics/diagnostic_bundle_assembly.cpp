/*
 * Turns a request into a single archive on disk, in two phases. Each source is collected in the
 * request's order, its bytes held in memory as entries and its description kept as manifest lines.
 * Only when all sources have passed the checks is the manifest put in front and the archive
 * written. A refusal or read error therefore leaves the output folder, and an earlier archive of
 * the same name, untouched.
 */
#include "services/diagnostics/diagnostic_bundle_assembly.h"

#include "platform/private_files.h"
#include "services/diagnostics/bundle_member.h"
#include "services/diagnostics/diagnostic_bundle_exception.h"
#include "services/diagnostics/diagnostic_bundle_request.h"
#include "services/diagnostics/upload_name_violation.h"
#include "utils/stored_zip.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace {

const QString kManifestName = QStringLiteral("MANIFEST.txt");

// Serves a missing required source, and also an optional one when requireAnyFile has to explain
// why no file was found.
QString missingSentence(const LogSource& source)
{
    return QStringLiteral("required log source \"%1\" missing at %2 — cannot build a meaningful diagnostic bundle")
        .arg(source.label, source.path);
}

QString emptySentence(const LogSource& source)
{
    return QStringLiteral("required log source \"%1\" at %2 contains no files — refusing to ship an empty diagnostic bundle")
        .arg(source.label, source.path);
}

// Pairs the forward-slash name used in the archive and manifest with the path the bytes are read
// from.
struct SourceFile {
    QString entryName;
    QString path;
};

// The regular files under a folder, links neither listed nor followed, in the order the listing gives.
QList<SourceFile> folderFiles(const LogSource& source)
{
    QList<SourceFile> files;
    QDirIterator listing(source.path, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (listing.hasNext()) {
        const QString path = listing.next();
        // The prefix is cut off textually, which keeps a leading slash unless the source path
        // ended in one; the append below adds the slash then. With label "app", both "/a/logs" and
        // "/a/logs/" turn "/a/logs/x/y.log" into "app/x/y.log".
        QString relative = path.startsWith(source.path) ? path.mid(source.path.size()) : QDir(source.path).relativeFilePath(path);
        relative.replace(u'\\', u'/');
        files.append({source.label + (relative.startsWith(u'/') ? QString() : QStringLiteral("/")) + relative, path});
    }
    return files;
}

class Assembly {
public:
    // Only a reference is kept, so the request must outlive this object.
    explicit Assembly(const DiagnosticBundleRequest& request) : _request(request) {}

    QString run()
    {
        for (const LogSource& source : _request.sources)
            collect(source);
        // Has to follow the loop, which fills the set of labels it consults.
        requireAnyFile();
        QStringList manifest = {QStringLiteral("Quorbel diagnostic bundle"), QStringLiteral("generated: ") + _request.generatedAt,
                                QString(), QStringLiteral("sources:")};
        manifest += _sourceLines;
        // The manifest can only be put together after collecting, as it lists file counts and
        // truncation notes; prepending still makes it the first entry.
        _entries.prepend({kManifestName, manifest.join(u'\n').toUtf8()});
        const QString path = _request.outputDirectory + u'/' + _request.archiveName;
        PrivateFiles::writeReplacing(path, encodeStoredZip(_entries));
        return path;
    }

private:
    void collect(const LogSource& source)
    {
        const QFileInfo info(source.path);  // follows links
        // A link whose target is gone counts as missing here.
        if (!info.exists()) {
            if (source.required)
                throw DiagnosticBundleException(missingSentence(source));
            _sourceLines.append(QStringLiteral("  - %1: MISSING (%2)").arg(source.label, source.path));
            return;
        }
        QList<SourceFile> files;
        if (info.isDir()) {
            files = folderFiles(source);
            if (files.isEmpty() && source.required)
                throw DiagnosticBundleException(emptySentence(source));
        } else {
            files.append({source.label + u'/' + info.fileName(), source.path});
        }
        QStringList entryLines;
        for (const SourceFile& file : files) {
            // The name is checked before the file is read, and one refused name stops the whole
            // archive instead of skipping that file.
            if (const auto refusal = uploadNameViolation(file.entryName))
                throw DiagnosticBundleException(*refusal);
            // The cap holds for each file by itself: a folder of three large files capped at 1000
            // bytes can add 3000.
            BundleMember member = BundleMember::read(file.path, source.maxTotalBytes);
            entryLines.append(QStringLiteral("      ") + file.entryName + member.suffix);
            _entries.append({file.entryName, std::move(member.bytes)});
        }
        // Sources may share a label; one file from one of them is enough for that label. An empty
        // file counts too.
        if (!files.isEmpty())
            _labelsWithFiles.insert(source.label);
        _sourceLines.append(QStringLiteral("  - %1: %2 file(s) from %3").arg(source.label).arg(files.size()).arg(source.path));
        _sourceLines += entryLines;
    }

    void requireAnyFile() const
    {
        if (_request.anyFileFrom.isEmpty())
            return;
        // A single label with a file satisfies the request; otherwise the first label decides
        // which source the refusal names.
        for (const QString& label : _request.anyFileFrom) {
            if (_labelsWithFiles.contains(label))
                return;
        }
        for (const LogSource& source : _request.sources) {
            if (source.label == _request.anyFileFrom.first())
                throw DiagnosticBundleException(QFileInfo::exists(source.path) ? emptySentence(source) : missingSentence(source));
        }
    }

    const DiagnosticBundleRequest& _request;
    QList<ZipEntry> _entries;
    QStringList _sourceLines;
    QSet<QString> _labelsWithFiles;
};

}  // namespace

QString assembleDiagnosticBundle(const DiagnosticBundleRequest& request)
{
    return Assembly(request).run();
}
