#include "widgets/timeline/clip_directory_lookup.h"

#include "models/clip/clip_item.h"
#include "models/clip/display_identity.h"
#include "state/mix_store.h"
#include "utils/json_document.h"
#include "utils/json_writer.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

ClipDisplay displayOf(const QString& clipId, const std::optional<OrderedJson>& entry)
{
    std::optional<ClipItem> item;
    std::optional<double> bpm;
    if (entry && entry->is_object()) {
        const JsonDocument document = JsonDocument::parse(JsonWriter::compact(*entry));
        if (document.ok()) {
            auto decoded = ClipItem::fromDirectoryEntry(clipId, document.root());
            if (decoded)
                item = std::move(*decoded);
        }
        const auto found = entry->find("bpm");
        if (found != entry->end() && found->is_number())
            bpm = found->get<double>();
    }
    if (!item)
        item = ClipItem::fromClipId(clipId);
    return {item->displayTitleWithVersion(), item->displayArtists(), clipIdentityLabel(*item), bpm};
}

}  // namespace

ClipDirectoryLookup::ClipDirectoryLookup(const MixStore* store)
    : _store(store)
{
}

const ClipDisplay& ClipDirectoryLookup::display(const QString& clipId)
{
    if (const auto found = _displays.constFind(clipId); found != _displays.constEnd())
        return *found;
    const std::optional<OrderedJson> entry = _store ? _store->clipDirectoryEntry(clipId) : std::nullopt;
    return *_displays.insert(clipId, displayOf(clipId, entry));
}

QString ClipDirectoryLookup::identity(const std::optional<QString>& clipId)
{
    if (!clipId || clipId->isEmpty())
        return QStringLiteral("?");
    return display(*clipId).identityLabel;
}
