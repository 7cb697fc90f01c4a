#pragma once

#include <QPushButton>

class PoolRebuildMarker;
class QLabel;

// One lane of the mix source card as a pressable row: the lane's label, the
// pool rebuild marker while the lane is rebuilt, the value (grey while
// rebuilding, cut with an ellipsis) and an expand mark. Stacked it gives the
// label a fixed column; inline it runs the label and value on one line.
class MixSourceSlot final : public QPushButton {
    Q_OBJECT

public:
    struct Keys {
        QString slot;
        QString value;
        QString marker;
    };

    static constexpr int kLabelColumnPx = 96;
    static constexpr int kCompactLabelColumnPx = 88;

    MixSourceSlot(const Keys& keys, QString label, bool compact, bool inlineForm, QWidget* parent = nullptr);

    void setValue(const QString& value, bool rebuilding);
    [[nodiscard]] const QString& value() const { return _value; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString _label;
    QString _value;
    QLabel* _valueLabel;
    PoolRebuildMarker* _marker;
};
