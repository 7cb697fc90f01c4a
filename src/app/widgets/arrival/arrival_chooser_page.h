#pragma once

#include "state/arrival_role.h"

#include <QWidget>

#include <functional>

class ArrivalRoleCard;
class QPushButton;

// Asks how this computer will be used: mixing here, joining someone's mix
// or, behind "Show more options", controlling another computer. The page
// itself only reports the choice.
class ArrivalChooserPage final : public QWidget {
    Q_OBJECT

public:
    using OnChosen = std::function<void(ArrivalRole role)>;

    static constexpr int kContentMaxWidth = 520;

    explicit ArrivalChooserPage(OnChosen onChosen, QWidget* parent = nullptr);

    [[nodiscard]] bool showsMore() const { return _showMore; }

private:
    void setShowMore(bool on);

    OnChosen _onChosen;
    QPushButton* _more = nullptr;
    ArrivalRoleCard* _remote = nullptr;
    bool _showMore = false;
};
