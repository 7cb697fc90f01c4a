#pragma once

#include "utils/timeline/chosen_run_halves.h"
#include "utils/timeline/vocal_run_table.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The halves of one lane's runs, chosen again only when the lane's run table
// changes, in one pass that carries them over from the last table: a run
// keeps its half while the mix changes around it, as
// `VocalRuns::assignSublaneHalves` gives them over the whole lane.
class VocalRunHalves final {
public:
    VocalRunHalves();
    ~VocalRunHalves();
    VocalRunHalves(VocalRunHalves&&) noexcept;
    VocalRunHalves& operator=(VocalRunHalves&&) noexcept;

    // Chooses the halves of `table`'s runs (a no-op for the table already
    // held). Halves chosen elsewhere for `table` are taken instead when they
    // were chosen from exactly what is held here.
    void update(std::shared_ptr<const VocalRunTable> table, const ChosenRunHalves* chosen = nullptr);
    // Holds `table` with the halves a row gave it, to carry them over at the next update.
    void resume(std::shared_ptr<const VocalRunTable> table, std::shared_ptr<const std::vector<int>> halves);

    // The table held; null before the first update.
    [[nodiscard]] const VocalRunTable* table() const { return _table.get(); }
    // The same table, shared, to say what the row shows.
    [[nodiscard]] const std::shared_ptr<const VocalRunTable>& sharedTable() const { return _table; }
    // The half run `index` is drawn in: the one last given to its key.
    [[nodiscard]] int half(qsizetype index) const { return (*_halves)[std::size_t(_table->lastRunOfKey(index))]; }
    // The half chosen for each run of the table held (the last run of a key holds the key's).
    [[nodiscard]] const std::shared_ptr<const std::vector<int>>& halvesByRun() const { return _halves; }
    // Run key → half for every run of the lane (worked out once per table, for hit tests).
    [[nodiscard]] QHash<QString, int> halves() const;

private:
    [[nodiscard]] bool holdsWhatWasChosenFrom(const ChosenRunHalves& chosen, const VocalRunTable& table) const;
    [[nodiscard]] std::vector<int> choose(const VocalRunTable& table) const;
    // The half `_table` gave the key of run `index` of `next`, none for a key it did not have.
    [[nodiscard]] std::optional<int> knownHalf(const VocalRunTable& next, qsizetype index,
                                               const QHash<QString, qsizetype>& runsByText) const;

    std::shared_ptr<const VocalRunTable> _table;
    std::shared_ptr<const std::vector<int>> _halves;  // by run
    mutable std::optional<QHash<QString, int>> _halvesByKey;
};
