/*
 * Works out the figures of the finish-preparing card and puts them into words. resumeCtaCounts
 * chooses between two sources of figures, and resumeCtaCopy turns its result into a title and
 * body, looking first at processing, then at paused, then at what is left. A missing progress or
 * stray-file figure becomes an empty piece of text, which is handed to the body copy along with
 * the rest.
 */
#include "widgets/home/resume_cta.h"

#include "generated/product_copy.h"

namespace {

QString songsText(const std::optional<qint64>& remaining)
{
    // An empty optional does not equal 1, so an unknown count goes on to the plural text as 0.
    if (remaining == 1)
        return QStringLiteral("1 song");
    return ProductCopy::homeLibraryTrackMany(QString::number(remaining.value_or(0)));
}

QString progressText(const ResumeCtaCounts& counts)
{
    if (!counts.prepared || !counts.total)
        return {};
    return ProductCopy::homeLibraryProgress(QString::number(*counts.prepared), QString::number(*counts.total));
}

QString strayFilesText(const std::optional<qint64>& strayFiles)
{
    if (!strayFiles)
        return {};
    // The text begins with a space so that it can follow another sentence in the body; the
    // files-only card cuts that space off.
    if (*strayFiles == 1)
        return QStringLiteral(" 1 file from your last scan couldn't be added as a song. Scan that folder again to retry.");
    return ProductCopy::homeLibraryStrayMany(QString::number(*strayFiles));
}

}  // namespace

ResumeCtaCounts resumeCtaCounts(const ResumeReadiness& readiness, const LibraryResume& resume)
{
    // Unless the readiness figures are known, no longer warming and complete, the resume figures
    // are used. Their prepared and total count as a pair: with one missing, both are dropped.
    // Stray files stay unknown here, since they are found by comparing the two sources.
    if (!readiness.known || readiness.warming || !readiness.total || !readiness.mainReady) {
        const bool both = resume.prepared && resume.total;
        return ResumeCtaCounts{
            .prepared = both ? resume.prepared : std::nullopt,
            .total = both ? resume.total : std::nullopt,
            .remaining = resume.pending,
            .strayFiles = std::nullopt,
        };
    }
    // With 12 songs in total and 9 ready, 3 remain; if the resume figures say 5 are pending, the
    // other 2 are stray files. A pending count of 3 or less leaves the stray files empty rather
    // than 0, and more songs ready than counted gives 0 remaining, not a negative number.
    const qint64 remaining = std::max<qint64>(*readiness.total - *readiness.mainReady, 0);
    std::optional<qint64> strayFiles;
    if (resume.pending && *resume.pending > remaining)
        strayFiles = *resume.pending - remaining;
    return ResumeCtaCounts{
        .prepared = readiness.mainReady,
        .total = readiness.total,
        .remaining = remaining,
        .strayFiles = strayFiles,
    };
}

QString libraryPausedReasonText(const std::optional<QString>& pausedCode, std::optional<qint64> remaining)
{
    // The two known codes win over the count; any other code, or none, falls through to the
    // wording by songs left.
    if (pausedCode == QStringLiteral("no_progress"))
        return QStringLiteral("The last few tries didn't prepare any more songs. Press Resume to try again.");
    if (pausedCode == QStringLiteral("catalog_not_configured"))
        return QStringLiteral("This computer isn't set up to prepare songs, so the rest of your library can't be prepared here.");
    if (!remaining)
        return QStringLiteral("Some songs still need preparing.");
    return ProductCopy::homeLibraryPausedLeft(*remaining);
}

ResumeCtaCopy resumeCtaCopy(const ResumeCtaCounts& counts, const LibraryResume& resume)
{
    const QString songs = songsText(counts.remaining);
    const QString progress = progressText(counts);
    const QString files = strayFilesText(counts.strayFiles);
    if (resume.processing)
        return {QStringLiteral("Getting your music ready"), ProductCopy::homeLibraryPreparingBody(progress, songs, files)};
    if (resume.paused)
        return {QStringLiteral("Preparing stopped"),
                ProductCopy::homeLibraryPausedBody(progress, libraryPausedReasonText(resume.pausedCode, counts.remaining), files)};
    // The files-only wording needs a remaining count of exactly 0 as well as stray files. An
    // unknown remaining count also differs from 0, so it stays with the finish wording.
    if (counts.remaining != 0 || !counts.strayFiles)
        return {QStringLiteral("Finish preparing your library"), ProductCopy::homeLibraryFinishBody(progress, songs, files)};
    return {QStringLiteral("Some files weren't added"), ProductCopy::homeLibraryFilesOnlyBody(progress, files.mid(1))};
}
