#pragma once

#include "state/change_notifier.h"
#include "utils/timeline/roll_viewport.h"

// The timeline's current view, one per mix page; starts in the follow view.
// Setting the view notifies every time, also when it equals the held one.
class RollViewportStore final : public ChangeNotifier {
    Q_OBJECT

public:
    explicit RollViewportStore(QObject* parent = nullptr);

    [[nodiscard]] const RollViewport& view() const { return _view; }
    void setView(const RollViewport& view);

private:
    RollViewport _view;
};
