#pragma once

#include <QAbstractButton>

// One of the ruler bar's three lane chips; checked while its lane is the
// active one. A click asks for that lane.
class RollLaneChip final : public QAbstractButton {
    Q_OBJECT

public:
    // `label` is drawn, `spokenLabel` read out.
    RollLaneChip(const QString& laneId, const QString& label, const QString& spokenLabel, QWidget* parent = nullptr);

    [[nodiscard]] const QString& laneId() const { return _laneId; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _laneId;
};
