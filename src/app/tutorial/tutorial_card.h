#pragma once

#include "utils/tutorial_card_placement.h"

#include <QFrame>

class QPushButton;
class QVBoxLayout;
class TutorialCardArrow;
class TutorialTipText;

// The visible tip: a dark rounded box outlined in the accent colour with a
// light bulb, the text and a close button, and an arrow toward the anchor.
// It takes every press on it, so none reaches the page below.
class TutorialCard final : public QFrame {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("tutorial-flyout");
    static inline const QString kDismissKey = QStringLiteral("tutorial-flyout-dismiss");
    static constexpr int kCloseSizePx = 48;
    static constexpr int kCornerRadius = 8;

    explicit TutorialCard(QWidget* parent = nullptr);

    void setTip(const QString& text);
    // Puts the arrow on the side the placement says and under its x.
    void setPlacement(const TutorialCardPlacement& placement);

    [[nodiscard]] QPushButton* dismissButton() const { return _dismiss; }
    [[nodiscard]] TutorialTipText* tipText() const { return _text; }
    [[nodiscard]] TutorialCardArrow* arrow() const { return _arrow; }

signals:
    void dismissPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QVBoxLayout* _column;
    QWidget* _body;
    TutorialTipText* _text;
    QPushButton* _dismiss;
    TutorialCardArrow* _arrow;
};
