/*
 * Builds the whole-mix overview from a reply and passes over what it cannot use instead of
 * failing. Each object in `compsegs` is looked at twice: as a section to show, and for its
 * selected vocals, which are taken even if the section is not. Labels for main clips and vocal
 * mashes go through `clipLabel` with the reply's own directory.
 */
#include "models/mix/mix_overview.h"

#include "models/clip/clip_id.h"
#include "models/clip/clip_item.h"
#include "utils/json_integers.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

namespace {

QList<CompsegOverviewData::VocalMash> vocalMashes(const JsonObjectReader& compseg,
                                                  std::optional<simdjson::dom::object> directory)
{
    QList<CompsegOverviewData::VocalMash> mashes;
    const std::optional<simdjson::dom::array> list = compseg.optionalArray("mashes");
    if (!list)
        return mashes;
    for (simdjson::dom::element item : *list) {
        if (!item.is_object())
            continue;
        const JsonObjectReader mash(item.get_object().value_unsafe());
        const std::optional<qint64> mashIndex = mash.optionalInt("mash_index");
        const std::optional<QString> clipId = mash.optionalString("clip_id");
        // The stem is compared in lower case, so `Vocals` passes too, and a mash with no stem does
        // not. The index and clip id have no useful default, so a mash without either is left out.
        if (mash.optionalString("stem").value_or(QString()).toLower() != QStringLiteral("vocals") || !mashIndex || !clipId)
            continue;
        mashes.append({*mashIndex, MixOverview::clipLabel(*clipId, directory)});
    }
    return mashes;
}

std::optional<CompsegOverviewData> compsegOf(const JsonObjectReader& compseg,
                                             std::optional<simdjson::dom::object> directory)
{
    const std::optional<qint64> index = compseg.optionalInt("index");
    const std::optional<double> start = compseg.optionalNumber("start_downbeat");
    const std::optional<double> downbeats = compseg.optionalNumber("downbeats");
    // Comparing the optional with true makes an absent flag mean not empty. `start_downbeat` must
    // be there for the section to count, though it is not kept.
    if (compseg.optionalBool("is_empty") == true || !index || !start || !downbeats)
        return std::nullopt;
    CompsegOverviewData data;
    data.index = *index;
    data.downbeats = *downbeats;
    // A section without a main clip is kept; the empty id gives it the label "…".
    data.mainLabel = MixOverview::clipLabel(compseg.optionalString("main_clip_id").value_or(QString()), directory);
    data.vocalMashes = vocalMashes(compseg, directory);
    data.isTransition = compseg.optionalBool("is_transition") == true;
    if (const std::optional<simdjson::dom::array> secondaries = compseg.optionalArray("secondary_mains"))
        data.secondaryMainCount = qint64(secondaries->size());
    return data;
}

}  // namespace

std::optional<MixOverview> MixOverview::fromReply(simdjson::dom::object reply)
{
    const JsonObjectReader reader(reply);
    const std::optional<simdjson::dom::array> compsegs = reader.optionalArray("compsegs");
    if (!compsegs)
        return std::nullopt;
    const std::optional<simdjson::dom::object> directory = reader.optionalObject("clip_directory");
    MixOverview overview;
    for (simdjson::dom::element item : *compsegs) {
        if (!item.is_object())
            continue;
        const JsonObjectReader compseg(item.get_object().value_unsafe());
        if (std::optional<CompsegOverviewData> data = compsegOf(compseg, directory))
            overview.compsegs.append(*std::move(data));
        const std::optional<qint64> index = compseg.optionalInt("index");
        const std::optional<simdjson::dom::array> selected = compseg.optionalArray("selected_vocals");
        if (index && selected) {
            // An empty selection is not stored, so a section with no key in the map has nothing
            // selected. If two sections carry the same index, the later one's selection replaces
            // the earlier.
            if (QList<qint64> mashes = jsonIntegerElements(*selected); !mashes.isEmpty())
                overview.selectedVocals.insert(*index, std::move(mashes));
        }
    }
    // Checked against the sections kept, not those sent: if 5 arrive and 1 is left out, the valid
    // values are 0 to 3, and 4 leaves the index unset.
    const std::optional<qint64> current = reader.optionalInt("current_compseg_index");
    if (current && *current >= 0 && *current < overview.compsegs.size())
        overview.currentCompsegIndex = current;
    return overview;
}

QString MixOverview::clipLabel(const QString& clipId, std::optional<simdjson::dom::object> directory)
{
    if (clipId.isEmpty())
        return QStringLiteral("…");
    std::optional<simdjson::dom::element> entry;
    if (directory) {
        // An entry that is no object is treated like a missing one, and the decoder below gets
        // none.
        if (const auto found = JsonObjectReader(*directory).field(clipId.toStdString()); found && found->is_object())
            entry = found;
    }
    const Expected<ClipItem, DecodeError> decoded = ClipItem::fromDirectoryEntry(clipId, entry);
    // An entry that does not decode still yields a label, from what the id alone tells. The title
    // stands by itself when there is no artist, with the id passed along for the case that the
    // title will not do.
    const ClipItem item = decoded ? decoded.value() : ClipItem::fromClipId(clipId);
    if (!item.artist().isEmpty())
        return item.artist() + QStringLiteral(" — ") + item.displayTitle();
    return clipLabelOrPlaceholder(item.displayTitle(), clipId);
}
