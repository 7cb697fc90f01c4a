#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

// Puts a "Back" button over the top-left corner of `child`, which fills
// the frame: during arrival the account gate gets a way back to the role
// chooser.
class ArrivalBackFrame final : public QWidget {
    Q_OBJECT

public:
    ArrivalBackFrame(std::function<void()> back, QWidget* child, QWidget* parent = nullptr);

    [[nodiscard]] QWidget* child() const { return _child; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* _child;
    QPushButton* _back;
};
