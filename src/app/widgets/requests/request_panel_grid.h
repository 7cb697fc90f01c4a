#pragma once

#include <QList>
#include <QWidget>

// Lays the request page's panels out in rows: four side by side from 592 px
// wide, two a row from 296 px, else one a row. Every row takes an equal
// share of the height and every panel of a row an equal share of the width.
class RequestPanelGrid final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFourFrom = 592;
    static constexpr int kTwoFrom = 296;
    static constexpr int kSpacing = 8;

    explicit RequestPanelGrid(QWidget* parent = nullptr);

    [[nodiscard]] static int columnsPerRowFor(double width);

    // The grid takes the panels as its children, in this order.
    void setPanels(QList<QWidget*> panels);
    [[nodiscard]] const QList<QWidget*>& panels() const { return _panels; }
    [[nodiscard]] int columnsPerRow() const { return columnsPerRowFor(width()); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QList<QWidget*> _panels;
};
