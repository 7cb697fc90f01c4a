#pragma once

#include <QWidget>

class QVariantAnimation;

// A small turning arc that says something is under way.
class BusySpinner final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTurnMs = 900;

    BusySpinner(int sizePx, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* _turn;
    int _angle = 0;
};
