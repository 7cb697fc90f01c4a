/*
 * Holds at most one selected object and, when the segments change, decides whether it is still
 * listed, has scrolled out or is gone. A gone object leaves only its label behind, which waits
 * until it is taken, or until select() or clear() drops it.
 */
#include "state/roll_selection.h"

#include "models/mix/mix_segment_view.h"

#include <algorithm>

namespace {

// The part lies before the engine's window of segments: it scrolled out
// but is still in the mix.
bool isOutsideWindow(const SelectedRollObject& object, const QList<MixSegmentView>& segments)
{
    // The object's own index wins over its owner's. With neither index, or with no segments, there
    // is nothing to compare, so reresolve() treats the object as vanished.
    const std::optional<qint64> compseg = object.compseg ? object.compseg : object.owningCompseg;
    if (!compseg || segments.isEmpty())
        return false;
    const auto lowest = std::min_element(segments.begin(), segments.end(),
                                         [](const MixSegmentView& a, const MixSegmentView& b) {
                                             return a.compsegIndex < b.compsegIndex;
                                         });
    // If the lowest loaded index is 7, an object at 4 is outside the window, while a missing one
    // at 9 is not.
    return *compseg < lowest->compsegIndex;
}

}  // namespace

RollSelection::RollSelection(QObject* parent)
    : ChangeNotifier(parent)
{
}

void RollSelection::select(const SelectedRollObject& object)
{
    // Selecting the same object again still goes through when a label waits or the outside flag is
    // set, since both must be cleared.
    if (_selected == object && !_vanishedLabel && !_outsideWindow)
        return;
    _selected = object;
    _vanishedLabel.reset();
    _outsideWindow = false;
    notifyChanged();
}

void RollSelection::clear()
{
    if (!_selected && !_vanishedLabel && !_outsideWindow)
        return;
    _selected.reset();
    _vanishedLabel.reset();
    _outsideWindow = false;
    notifyChanged();
}

SelectionReresolve RollSelection::reresolve(const QList<MixSegmentView>& segments)
{
    if (!_selected)
        return SelectionReresolve::none;
    if (_selected->existsIn(segments)) {
        setAndNotify(_outsideWindow, false);
        return SelectionReresolve::present;
    }
    if (isOutsideWindow(*_selected, segments)) {
        setAndNotify(_outsideWindow, true);
        return SelectionReresolve::outsideWindow;
    }
    // The label is copied before the selection is reset, which would destroy it.
    _vanishedLabel = _selected->label;
    _selected.reset();
    _outsideWindow = false;
    notifyChanged();
    return SelectionReresolve::vanished;
}

std::optional<QString> RollSelection::takeVanishedLabel()
{
    return std::exchange(_vanishedLabel, std::nullopt);
}
