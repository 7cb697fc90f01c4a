/*
 * Picks one sentence for the outcome of a theme fill: first by how many songs were added, then,
 * when none were, by what the diagnostics say about the candidates.
 */
#include "widgets/playlists/theme_fill_message.h"

#include "generated/product_copy.h"

QString themeFillMessage(qint64 added, const std::optional<ThemedFillDiagnostics>& diagnostics, ThemedMode mode,
                         std::optional<qint64> requested)
{
    if (added > 0) {
        // Without a requested number any addition counts as complete. With 25 requested, 25 gets
        // the plain sentence and 10 the partial one.
        if (!requested || added >= *requested)
            return added == 1 ? ProductCopy::openPlaylistThemeFillAddedOne(QString::number(added))
                              : ProductCopy::openPlaylistThemeFillAddedMany(QString::number(added));
        return ProductCopy::openPlaylistThemeFillAddedPartial(QString::number(added), QString::number(*requested));
    }
    const ThemedFillDiagnostics counts = diagnostics.value_or(ThemedFillDiagnostics{});
    const std::optional<qint64> candidates = counts.candidateCount;
    if (!candidates)
        return QStringLiteral("No songs added. Try a different theme or mode.");
    if (*candidates == 0)
        return QStringLiteral("No songs added. Your library is empty, or every song is already in this playlist.");
    const qint64 noLyrics = counts.excludedNoTranscript.value_or(0);
    const qint64 instrumental = counts.excludedNonLyrical.value_or(0);
    // Without a ranked count it is worked out from the others: 40 candidates, 30 without a
    // transcript and 10 non-lyrical leave 0. Missing exclusion counts are taken as 0.
    const qint64 ranked = counts.rankedCount.value_or(*candidates - noLyrics - instrumental);
    if (mode == ThemedMode::vocals && noLyrics >= 1 && ranked <= 0) {
        if (instrumental == 0)
            return ProductCopy::openPlaylistThemeFillVocalsNoTranscript(*candidates, noLyrics);
        return ProductCopy::openPlaylistThemeFillVocalsNoTranscriptWithInstrumental(*candidates, noLyrics, instrumental);
    }
    return ProductCopy::openPlaylistThemeFillSearched(*candidates);
}
