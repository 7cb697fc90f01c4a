#pragma once

#include <QWidget>

struct EngineCapabilityReport;
struct ScanProgressState;
class MidScanHatch;
class QLabel;
class QProgressBar;
class ScanNoticeBanner;

// The live screen of a running scan, in one of its two phases: files being
// scanned, or the songs found being prepared. A new snapshot updates the
// lines that changed; nothing is built again.
class LiveScanScreen final : public QWidget {
    Q_OBJECT

public:
    enum class Phase { scanning, preparing };

    explicit LiveScanScreen(Phase phase, QWidget* parent = nullptr);

    [[nodiscard]] Phase phase() const { return _phase; }
    [[nodiscard]] MidScanHatch* hatch() const { return _hatch; }
    void showState(const ScanProgressState& state, const EngineCapabilityReport& capabilities);

    // The progress line of each phase.
    [[nodiscard]] static QString scanningLine(const ScanProgressState& state);
    [[nodiscard]] static QString preparingLine(const ScanProgressState& state);

private:
    Phase _phase;
    ScanNoticeBanner* _escalation;
    ScanNoticeBanner* _deferred = nullptr;
    QLabel* _progressLine;
    QProgressBar* _bar;
    QLabel* _current;
    MidScanHatch* _hatch;
    QLabel* _unknownStages;
    QLabel* _placement = nullptr;
};
