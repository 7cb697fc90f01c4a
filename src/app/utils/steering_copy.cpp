/*
 * Chooses the sentence for songs a theme cannot use. The engine's code decides when there is one;
 * otherwise the reason sentence is translated into a code first.
 */
#include "utils/steering_copy.h"

#include "generated/product_copy.h"

std::optional<QString> SteeringCopy::steeringShortfallSentence(std::optional<qint64> count,
                                                              const std::optional<QString>& reason,
                                                              const std::optional<QString>& code)
{
    if (!count || *count <= 0)
        return std::nullopt;
    const QString trimmedReason = reason.value_or(QString()).trimmed();
    std::optional<QString> effectiveCode = code;
    // An empty code counts as missing, so the reason is consulted; with neither there is no
    // sentence.
    if (!effectiveCode || effectiveCode->isEmpty()) {
        if (trimmedReason.isEmpty())
            return std::nullopt;
        // An unfamiliar reason yields no code, yet the general sentence below is still returned.
        effectiveCode = legacyShortfallCode(trimmedReason);
    }
    // An absent code compares unequal, so this needs no separate check.
    if (effectiveCode == QLatin1String(kRecordUnreadable))
        return ProductCopy::themeEditorShortfallUnreadable(*count);
    return ProductCopy::themeEditorShortfall(*count);
}

std::optional<QString> SteeringCopy::legacyShortfallCode(const std::optional<QString>& reason)
{
    if (!reason)
        return std::nullopt;
    const QString trimmed = reason->trimmed();
    // The whole sentence must match, letter case included, apart from surrounding spaces.
    if (trimmed == u"their analysis arrived without the semantic embeddings theme steering needs")
        return QString::fromLatin1(kEmbeddingsMissing);
    if (trimmed == u"the record of what their analysis was missing could not be read")
        return QString::fromLatin1(kRecordUnreadable);
    return std::nullopt;
}
