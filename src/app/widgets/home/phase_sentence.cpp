/*
 * Picks one of four product sentences by an exact match on the phase code and fills in the song's
 * place in the pass.
 */
#include "widgets/home/phase_sentence.h"

#include "generated/product_copy.h"

std::optional<QString> phaseSentence(const std::optional<QString>& phase, std::optional<qint64> index,
                                     std::optional<qint64> total)
{
    if (!phase || !index || !total)
        return std::nullopt;
    const QString position = QString::number(*index);
    const QString of = QString::number(*total);
    if (*phase == QStringLiteral("separating"))
        return ProductCopy::libraryPreparationPhaseSeparating(position, of);
    if (*phase == QStringLiteral("transcribing"))
        return ProductCopy::libraryPreparationPhaseTranscribing(position, of);
    if (*phase == QStringLiteral("finishing"))
        return ProductCopy::libraryPreparationPhaseFinishing(position, of);
    // A code that matches none of the three still gets a sentence with its place, so "mixing" at 3
    // of 12 reads as general progress.
    return ProductCopy::libraryPreparationPhaseOther(position, of);
}
