/*
 * Keeps waiting requests in a vector in order of insertion and searches it linearly by id, so the
 * front entry is the oldest. insert keeps the ids unique, which lets a lookup stop at its first
 * match. The take methods remove the entry and hand its completer to the caller.
 */
#include "services/engine_link/pending_request_table.h"

#include <algorithm>

namespace {

template <typename Entries>
auto positionOf(Entries& entries, const QString& id)
{
    return std::find_if(entries.begin(), entries.end(), [&id](const auto& entry) { return entry.first == id; });
}

}  // namespace

void PendingRequestTable::insert(const QString& id, Completer completer)
{
    // Replacing in place keeps the entry's position, and so its age for takeOldest.
    if (const auto it = positionOf(_entries, id); it != _entries.end())
        it->second = std::move(completer);
    else
        _entries.emplace_back(id, std::move(completer));
}

PendingRequestTable::Completer PendingRequestTable::find(const QString& id) const
{
    const auto it = positionOf(_entries, id);
    return it == _entries.end() ? nullptr : it->second;
}

PendingRequestTable::Completer PendingRequestTable::take(const QString& id)
{
    const auto it = positionOf(_entries, id);
    if (it == _entries.end())
        return nullptr;
    // Moved out first, because erase destroys the entry.
    Completer completer = std::move(it->second);
    _entries.erase(it);
    return completer;
}

void PendingRequestTable::removeIf(const QString& id, const Completer& completer)
{
    const auto it = positionOf(_entries, id);
    // Compares pointers, so a late removal spares a newer request under the same id.
    if (it != _entries.end() && it->second == completer)
        _entries.erase(it);
}

PendingRequestTable::Completer PendingRequestTable::takeOldest()
{
    if (_entries.empty())
        return nullptr;
    Completer completer = std::move(_entries.front().second);
    _entries.erase(_entries.begin());
    return completer;
}

std::vector<PendingRequestTable::Completer> PendingRequestTable::takeAll()
{
    std::vector<Completer> all;
    all.reserve(_entries.size());
    for (auto& [id, completer] : _entries)
        all.push_back(std::move(completer));
    _entries.clear();
    return all;
}
