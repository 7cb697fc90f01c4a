#pragma once

#include <QRgb>
#include <QString>
#include <QWidget>

#include <memory>

class FrameTicker;
class MixStore;

// The connection indicator of the live mix page: a 16 px dot at 12, 12 of the
// stack it is placed in, coloured and labelled by the link status, pulsing
// while the link reconnects.
class StatusDot final : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QRgb color;
        QString label;
    };
    [[nodiscard]] static Look lookFor(const QString& wsStatus);
    // The dot's opacity `elapsedMs` into a pulse: 600 ms from 1.0 to 0.3 on an
    // ease-in-out curve, then back, and so on.
    [[nodiscard]] static double pulseOpacity(qint64 elapsedMs);

    StatusDot(MixStore& mixStore, std::unique_ptr<FrameTicker> ticker, QWidget* parent = nullptr);
    ~StatusDot() override;

    [[nodiscard]] double opacity() const { return _opacity; }
    [[nodiscard]] bool isPulsing() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onStoreChanged();

    MixStore& _mixStore;
    std::unique_ptr<FrameTicker> _ticker;
    QString _status;
    double _opacity = 1.0;
};
