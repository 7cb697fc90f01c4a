#include "widgets/playlists/theme_fill_message.h"

#include "generated/product_copy.h"

namespace {

std::optional<qint64> countOf(const std::optional<QVariantMap>& diagnostics, const QString& key)
{
    if (!diagnostics)
        return std::nullopt;
    const QVariant value = diagnostics->value(key);
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double: {
        const double number = value.toDouble(&ok);
        return ok ? std::optional<qint64>(qint64(number)) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

QString themeFillMessage(qint64 added, const std::optional<QVariantMap>& diagnostics, ThemedMode mode,
                         std::optional<qint64> requested)
{
    if (added > 0) {
        if (!requested || added >= *requested)
            return added == 1 ? ProductCopy::openPlaylistThemeFillAddedOne(QString::number(added))
                              : ProductCopy::openPlaylistThemeFillAddedMany(QString::number(added));
        return ProductCopy::openPlaylistThemeFillAddedPartial(QString::number(added), QString::number(*requested));
    }
    const std::optional<qint64> candidates = countOf(diagnostics, QStringLiteral("candidate_count"));
    if (!candidates)
        return QStringLiteral("No songs added. Try a different theme or mode.");
    if (*candidates == 0)
        return QStringLiteral("No songs added. Your library is empty, or every song is already in this playlist.");
    const qint64 noLyrics = countOf(diagnostics, QStringLiteral("excluded_no_transcript")).value_or(0);
    const qint64 instrumental = countOf(diagnostics, QStringLiteral("excluded_non_lyrical")).value_or(0);
    const qint64 ranked = countOf(diagnostics, QStringLiteral("ranked_count")).value_or(*candidates - noLyrics - instrumental);
    if (mode == ThemedMode::vocals && noLyrics >= 1 && ranked <= 0) {
        if (instrumental == 0)
            return ProductCopy::openPlaylistThemeFillVocalsNoTranscript(*candidates, noLyrics);
        return ProductCopy::openPlaylistThemeFillVocalsNoTranscriptWithInstrumental(*candidates, noLyrics, instrumental);
    }
    return ProductCopy::openPlaylistThemeFillSearched(*candidates);
}
