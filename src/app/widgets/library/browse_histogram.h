#pragma once

#include <QList>
#include <QWidget>

// Bars of equal width, bottom-aligned, each count / maximum x 28 + 4 px high.
class BrowseHistogram final : public QWidget {
    Q_OBJECT

public:
    explicit BrowseHistogram(QList<qint64> counts, QWidget* parent = nullptr);

    [[nodiscard]] static int barHeight(qint64 count, qint64 maximum);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<qint64> _counts;
    qint64 _maximum = 0;
};
