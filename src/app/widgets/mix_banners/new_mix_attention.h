#pragma once

#include <QObject>

// The process-wide call for the home's New mix button to draw the host's
// eye: any screen raises the counter, every button listening flashes. The
// counter only grows; a button takes its value when it is made, so requests
// from before it existed do not flash it.
class NewMixAttention final : public QObject {
    Q_OBJECT

public:
    // Made at first use and never destroyed.
    [[nodiscard]] static NewMixAttention& instance();

    [[nodiscard]] int counter() const { return _counter; }
    // Adds one to the counter, notifies, and answers the new value.
    int request();

signals:
    void counterChanged(int counter);

private:
    NewMixAttention() = default;

    int _counter = 0;
};
