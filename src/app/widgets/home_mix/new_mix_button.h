#pragma once

#include <QAbstractButton>
#include <QCoroFwd>
#include <QString>

#include <functional>
#include <memory>

class FrameTicker;
class NewMixAttention;

// The card's "New mix · {mix}" button. It flashes three times whenever a
// screen asks for attention through `NewMixAttention`, and is disabled while
// its action runs.
class NewMixButton final : public QAbstractButton {
    Q_OBJECT

public:
    using NewMix = std::function<QCoro::Task<void>()>;

    static constexpr qint64 kFlashMs = 1400;

    // The pulse at flash value `v` (0 to 1): three triangle pulses from 0 to 1 and back.
    [[nodiscard]] static double pulseAt(double v);
    [[nodiscard]] static double scaleAt(double v) { return 1.0 + 0.06 * pulseAt(v); }

    NewMixButton(NewMix onNewMix, QString mixName, std::unique_ptr<FrameTicker> ticker, QWidget* parent = nullptr,
                 NewMixAttention* attention = nullptr);
    ~NewMixButton() override;

    void setMixName(const QString& mixName);
    void setOnNewMix(NewMix onNewMix) { _onNewMix = std::move(onNewMix); }
    [[nodiscard]] const QString& mixName() const { return _mixName; }
    [[nodiscard]] bool isBusy() const { return _busy; }
    // The flash's value, 0 at rest.
    [[nodiscard]] double flashValue() const { return _flash; }
    [[nodiscard]] bool isFlashing() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onAttention(int counter);
    void onFrame(qint64 elapsedUs);
    QCoro::Task<void> start();

    NewMix _onNewMix;
    QString _mixName;
    std::unique_ptr<FrameTicker> _ticker;
    int _seenAttention;
    double _flash = 0;
    bool _busy = false;
};
