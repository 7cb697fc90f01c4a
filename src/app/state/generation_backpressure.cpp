/*
 * Folds partial engine reports into one held state. `apply` hands the stall fields to `applyStall`
 * and compares the rest itself; an optional field that did not come leaves the held value alone.
 */
#include "state/generation_backpressure.h"

namespace {

// A value that came and differs from the held one.
template <typename T>
bool cameDifferent(const std::optional<T>& reported, const std::optional<T>& held)
{
    return reported && reported != held;
}

template <typename T>
void takeIfCame(std::optional<T>& held, const std::optional<T>& reported)
{
    if (reported)
        held = reported;
}

}  // namespace

bool GenerationBackpressure::apply(const GenerationBackpressureReport& report)
{
    // Runs first because its result is the answer when nothing else changed.
    const bool stallChanged = applyStall(report);

    const bool stateChanged = report.state != _state;
    bool shed = _secondaryMainsShed;
    // A map without the key means not shed, while a report without a map keeps the held value.
    if (report.sheds)
        shed = report.sheds->value(QStringLiteral("secondary_mains"), false);
    const bool shedChanged = shed != _secondaryMainsShed;
    const bool detailChanged = cameDifferent(report.trigger, _trigger)
        || cameDifferent(report.fillShedActive, _fillShedActive) || cameDifferent(report.fillShedReason, _fillShedReason)
        || cameDifferent(report.famineActive, _famineActive);
    if (!stateChanged && !shedChanged && !detailChanged)
        return stallChanged;

    // Counts entries only: healthy, distress, distress adds one.
    if (stateChanged && report.state == kDistress)
        ++_distressCount;
    _state = report.state;
    if (shedChanged && shed)
        ++_secondaryMainsShedCount;
    _secondaryMainsShed = shed;
    takeIfCame(_trigger, report.trigger);
    takeIfCame(_fillShedActive, report.fillShedActive);
    takeIfCame(_fillShedReason, report.fillShedReason);
    takeIfCame(_famineActive, report.famineActive);
    return true;
}

bool GenerationBackpressure::applyStall(const GenerationBackpressureReport& report)
{
    // Decided before the fields change. A first report of no stall counts as a change, since unset
    // differs from false.
    const bool changed = report.stallActive && report.stallActive != _stallActive
        ? true
        : cameDifferent(report.stallReason, _stallReason);
    if (report.stallActive) {
        if (*report.stallActive && _stallActive != true)
            ++_stallCount;
        _stallActive = report.stallActive;
        if (!*report.stallActive)
            _stallReason.reset();
    }
    // A reason is held only during a stall.
    if (report.stallReason && _stallActive == true)
        _stallReason = report.stallReason;
    return changed;
}

bool GenerationBackpressure::mainScopeExhausted() const
{
    return _stallActive == true && _stallReason == kForcedExitNoCandidate;
}
