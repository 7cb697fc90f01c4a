#pragma once

#include <QWidget>

// The border around the selected timeline object: 2 px in the theme's
// primary colour with rounded corners. It takes no pointer events.
class RollSelectionOutline final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kObjectName = QStringLiteral("roll_selection_outline");
    static constexpr double kBorderWidth = 2;
    static constexpr double kCornerRadius = 8;

    explicit RollSelectionOutline(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
