#pragma once

#include "services/engine_link/reply_completer.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// The requests waiting for their replies, by request id, oldest first.
class PendingRequestTable final {
public:
    using Completer = std::shared_ptr<ReplyCompleter>;

    // Records `completer` under `id`, replacing an entry of that id in place.
    void insert(const QString& id, Completer completer);
    [[nodiscard]] Completer find(const QString& id) const;
    [[nodiscard]] bool contains(const QString& id) const { return find(id) != nullptr; }
    // Removes and answers the entry under `id`, null when there is none.
    Completer take(const QString& id);
    // Removes the entry under `id` only when it is still `completer`.
    void removeIf(const QString& id, const Completer& completer);
    // Removes and answers the oldest entry, null when none waits.
    Completer takeOldest();
    // Removes every entry and answers them oldest first.
    std::vector<Completer> takeAll();

    [[nodiscard]] bool isEmpty() const { return _entries.empty(); }
    [[nodiscard]] int size() const { return int(_entries.size()); }

private:
    std::vector<std::pair<QString, Completer>> _entries;
};
