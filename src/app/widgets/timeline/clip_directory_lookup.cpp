/*
 * Builds a song's display texts at the first request and serves them from a hash afterwards, so a
 * changed directory entry shows only after forget().
 */
#include "widgets/timeline/clip_directory_lookup.h"

#include "models/clip/clip_item.h"
#include "models/clip/display_identity.h"
#include "models/mix/clip_directory_entry.h"
#include "state/mix_store.h"

namespace {

ClipDisplay displayOf(const QString& clipId, const ClipDirectoryEntry* entry)
{
    // Without an entry the clip id alone supplies the names, and the tempo stays absent.
    const ClipItem item = entry ? entry->item : ClipItem::fromClipId(clipId);
    return {item.displayTitleWithVersion(), item.displayArtists(), clipIdentityLabel(item),
            entry ? entry->bpm : std::nullopt};
}

}  // namespace

ClipDirectoryLookup::ClipDirectoryLookup(const MixStore* store)
    : _store(store)
{
}

// Use the reference at once: another new id or forget() can invalidate it. A null store names
// every song from its id.
const ClipDisplay& ClipDirectoryLookup::display(const QString& clipId)
{
    if (const auto found = _displays.constFind(clipId); found != _displays.constEnd())
        return *found;
    return *_displays.insert(clipId, displayOf(clipId, _store ? _store->clipDirectoryEntry(clipId) : nullptr));
}

QString ClipDirectoryLookup::identity(const std::optional<QString>& clipId)
{
    if (!clipId || clipId->isEmpty())
        return QStringLiteral("?");
    return display(*clipId).identityLabel;
}
