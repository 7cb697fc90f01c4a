#include "state/held_mix_lists.h"

void HeldMixLists::publish(const QList<MixSegmentView>& segments, const QHash<QString, ClipDirectoryEntry>& clipDirectory)
{
    Lists next{segments, clipDirectory};
    const std::lock_guard lock(_mutex);
    std::swap(_lists, next);
    // `next` now holds the lists published before: they lose this reference
    // once the lock is let go, so a reader never waits on a free.
}

HeldMixLists::Lists HeldMixLists::current() const
{
    const std::lock_guard lock(_mutex);
    return _lists;
}
