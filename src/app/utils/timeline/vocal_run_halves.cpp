/*
 * Carries a lane's halves from one run table to the next. An update either adopts halves chosen
 * elsewhere or runs the chooser over the new table, with the held table and halves as its past.
 * Halves are stored by run index, and where runs share a key, the last one speaks for it. The map
 * by key is built on first request and dropped whenever the table is replaced.
 */
#include "utils/timeline/vocal_run_halves.h"

#include "utils/timeline/sublane_half_chooser.h"

VocalRunHalves::VocalRunHalves() = default;
VocalRunHalves::~VocalRunHalves() = default;
VocalRunHalves::VocalRunHalves(VocalRunHalves&&) noexcept = default;
VocalRunHalves& VocalRunHalves::operator=(VocalRunHalves&&) noexcept = default;

void VocalRunHalves::update(std::shared_ptr<const VocalRunTable> table, const ChosenRunHalves* chosen)
{
    if (table == _table)
        return;
    if (chosen && chosen->halves && holdsWhatWasChosenFrom(*chosen, *table))
        _halves = chosen->halves;
    else
        _halves = std::make_shared<const std::vector<int>>(choose(*table));
    // Replaced only after the halves are settled, because both the check and the choice above read
    // the old table as the past.
    _table = std::move(table);
    _halvesByKey.reset();
}

// Takes the halves as given, without choosing; they must hold one entry per run of this table, as
// later lookups index them by run.
void VocalRunHalves::resume(std::shared_ptr<const VocalRunTable> table, std::shared_ptr<const std::vector<int>> halves)
{
    _table = std::move(table);
    _halves = std::move(halves);
    _halvesByKey.reset();
}

bool VocalRunHalves::holdsWhatWasChosenFrom(const ChosenRunHalves& chosen, const VocalRunTable& table) const
{
    // An expired table locks to null and so never matches.
    if (chosen.of.lock().get() != &table)
        return false;
    // Halves chosen without a past fit only while no table is held here.
    if (chosen.fresh)
        return !_table;
    // Compares identity, not contents: the halves must come from the very vector held here.
    return _halves && chosen.from.lock() == _halves;
}

std::vector<int> VocalRunHalves::choose(const VocalRunTable& table) const
{
    std::vector<SublaneHalf> previous;
    // Keys numbered apart are compared by their texts.
    QHash<QString, qsizetype> runsByText;
    if (_table) {
        previous.reserve(_table->runsByStart().size());
        for (const qsizetype index : _table->runsByStart()) {
            // One entry per key, taken from its last run, so earlier runs of a repeated key do not
            // offer a half that is not drawn.
            if (_table->lastRunOfKey(index) == index)
                previous.push_back({(*_halves)[std::size_t(index)], _table->start(index), _table->end(index)});
        }
        // The text index is built only when the tables' keys cannot be matched directly; otherwise
        // it stays empty and unused.
        if (!table.sharesTextsWith(*_table)) {
            for (qsizetype index = 0; index < _table->runCount(); ++index)
                runsByText.insert(_table->key(index), _table->lastRunOfKey(index));
        }
    }
    SublaneHalfChooser chooser(std::move(previous));
    std::vector<int> halves(std::size_t(table.runCount()));
    // Runs go in index order because the chooser weighs each one against the run before it.
    for (qsizetype index = 0; index < table.runCount(); ++index)
        halves[std::size_t(index)] = chooser.next(knownHalf(table, index, runsByText), table.start(index), table.end(index));
    return halves;
}

QHash<QString, int> VocalRunHalves::halves() const
{
    if (_halvesByKey)
        return *_halvesByKey;
    // Filled in place, so even an empty result counts as worked out until the next table arrives.
    QHash<QString, int>& result = _halvesByKey.emplace();
    if (!_table)
        return result;
    result.reserve(_table->runCount());
    for (qsizetype index = 0; index < _table->runCount(); ++index) {
        if (_table->lastRunOfKey(index) == index)
            result.insert(_table->key(index), (*_halves)[std::size_t(index)]);
    }
    return result;
}

std::optional<int> VocalRunHalves::knownHalf(const VocalRunTable& next, qsizetype index,
                                             const QHash<QString, qsizetype>& runsByText) const
{
    if (!_table)
        return std::nullopt;
    std::optional<qsizetype> run;
    if (next.sharesTextsWith(*_table)) {
        // With shared texts the old table finds the key itself, without comparing strings.
        run = _table->lastRunWithKeyOf(next, index);
    } else if (const auto found = runsByText.constFind(next.key(index)); found != runsByText.constEnd()) {
        run = *found;
    }
    if (!run)
        return std::nullopt;
    return (*_halves)[std::size_t(*run)];
}
