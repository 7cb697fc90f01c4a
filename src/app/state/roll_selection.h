#pragma once

#include "state/change_notifier.h"
#include "models/mix/selected_roll_object.h"
#include "state/selection_reresolve.h"

#include <QList>
#include <QString>

#include <optional>

struct MixSegmentView;

// The one selected timeline object of a mix page, which the inspector shows.
// Selecting the object already selected changes nothing and notifies nobody.
class RollSelection final : public ChangeNotifier {
    Q_OBJECT

public:
    explicit RollSelection(QObject* parent = nullptr);

    [[nodiscard]] const std::optional<SelectedRollObject>& selected() const { return _selected; }
    [[nodiscard]] bool outsideWindow() const { return _outsideWindow; }

    void select(const SelectedRollObject& object);
    void clear();
    // Checks the selection against a new segments list (after every update of the mix).
    SelectionReresolve reresolve(const QList<MixSegmentView>& segments);
    // The label of a selection that vanished, once; does not notify.
    std::optional<QString> takeVanishedLabel();

private:
    std::optional<SelectedRollObject> _selected;
    std::optional<QString> _vanishedLabel;
    bool _outsideWindow = false;
};
