/*
 * Counts how often each of a store's five change signals fires, as one array that a test can
 * compare in a single check.
 */
#pragma once

#include "state/mix_store.h"

#include <QSignalSpy>

#include <array>
#include <memory>

namespace TestSupport {

// One spy per concern signal of a mix store, in the order connection,
// playback, content, health, counters.
class MixConcernSpies final {
public:
    using Counts = std::array<int, 5>;
    static constexpr Counts kNone{};

    explicit MixConcernSpies(const MixStore& store)
        : _spies{std::make_unique<QSignalSpy>(&store, &MixStore::connectionChanged),
                 std::make_unique<QSignalSpy>(&store, &MixStore::playbackChanged),
                 std::make_unique<QSignalSpy>(&store, &MixStore::contentChanged),
                 std::make_unique<QSignalSpy>(&store, &MixStore::healthChanged),
                 std::make_unique<QSignalSpy>(&store, &MixStore::countersChanged)}
    {
    }

    [[nodiscard]] Counts counts() const
    {
        Counts counts{};
        // Spy and count share an index, so the initializer order above gives each place its
        // meaning: one content change alone yields {0, 0, 1, 0, 0}.
        for (std::size_t i = 0; i < counts.size(); ++i)
            counts[i] = int(_spies[i]->count());
        return counts;
    }

private:
    // Held by pointer because a `QSignalSpy` is a QObject and cannot be copied or moved.
    std::array<std::unique_ptr<QSignalSpy>, 5> _spies;
};

}  // namespace TestSupport
