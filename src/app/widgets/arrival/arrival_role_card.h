#pragma once

#include "widgets/theme/theme_icon.h"

#include <QAbstractButton>

class QLabel;

// One choice of the role chooser: an icon, a title over a one-sentence
// explanation and a trailing chevron on a rounded card, all one tap target.
// A highlighted card draws its border, icon and a light tint of its
// background in the accent colour.
class ArrivalRoleCard final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kIconSide = 28;

    ArrivalRoleCard(ThemeIcon icon, const QString& title, const QString& explanation, bool highlighted,
                    QWidget* parent = nullptr);

    [[nodiscard]] bool isHighlighted() const { return _highlighted; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _highlighted;
};
