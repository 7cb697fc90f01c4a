/*
 * Turns song data and store errors into the texts and values of the detail pane, without touching
 * a widget. Durations and percentages share one rounding helper, so halves behave alike in both,
 * and the two identity labels end in the same identityLabelOf call. Only curationFailureText has a
 * side effect, as it uses up the store's recorded error.
 */
#include "widgets/song_detail/clip_detail_text.h"

#include "generated/product_copy.h"
#include "models/clip/clip_features.h"
#include "models/clip/clip_id.h"
#include "models/clip/display_identity.h"
#include "state/library/library_store.h"
#include "utils/failure_copy.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace ClipDetailText {

qint64 roundHalfAway(double value)
{
    return qint64(std::llround(value));
}

QString durationText(double seconds)
{
    // Rounding comes before the split into minutes and seconds, so 59.6 s reads "1:00" and never
    // "0:60".
    const qint64 whole = roundHalfAway(seconds);
    return QString::number(whole / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString percentText(double share)
{
    // Nothing is clamped: 0.125 gives "13%" and 1.2 gives "120%".
    return QString::number(roundHalfAway(share * 100)) + QLatin1Char('%');
}

OrderedJson metadataEdits(const QString& titleText, const QString& artistsText)
{
    OrderedJson edits = OrderedJson::object();
    const QString title = titleText.trimmed();
    // A blank field leaves its key out, so two blank inputs give an empty object.
    if (!title.isEmpty())
        edits["title"] = title.toStdString();
    QStringList artists;
    for (const QString& part : artistsText.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        // The first spelling wins and case counts: "Ann, ann, , Ann" gives "Ann" and "ann".
        if (!name.isEmpty() && !artists.contains(name, Qt::CaseSensitive))
            artists.append(name);
    }
    if (!artists.isEmpty()) {
        OrderedJson list = OrderedJson::array();
        for (const QString& name : artists)
            list.push_back(name.toStdString());
        edits["artists"] = std::move(list);
    }
    return edits;
}

QString residentIdentityLabel(const ClipFeatures& clip)
{
    const QString title = clip.displayTitle();
    const QString label = clipLabelOrPlaceholder(titleWithVersion(title, clip.version.value_or(QString())), clip.clipId);
    return identityLabelOf(clip.displayArtists(), title, label);
}

QString identityLabel(const QString& artistsLine, const QString& title, const QString& version, const QString& clipId)
{
    return identityLabelOf(artistsLine, title, labelOrPlaceholderWithVersion(title, version, clipId));
}

QString curationFailureText(LibraryStore& store, const QString& action)
{
    // The cause is copied out before the clear, which would otherwise lose it.
    const std::optional<FailureCause> cause = store.curationErrorCause();
    store.clearCurationError();
    if (!cause)
        return ProductCopy::libraryCurationFailureUndone(action);
    return FailureCopy::messageForCause(*cause, action);
}

}  // namespace ClipDetailText
