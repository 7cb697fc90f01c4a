#pragma once

#include "engine_sim.h"

#include <QObject>
#include <QString>
#include <QTimer>

// The engine of a computer that has never scanned music: it says the
// library needs onboarding until a scan finishes. A scan of any folder walks
// its stages in about 20 s, pushing "scan_progress" events (files found, each
// file scanned, each song prepared) and then the finished scan's counts;
// "get_scan_status" reports the running scan and, afterwards, its summary.
// In the failing variant every song fails to prepare with one and the same
// error, as on a computer whose install is broken. A first mix then starts
// on the demo mix.
class FirstRunScenario final : public QObject {
    Q_OBJECT

public:
    enum class Variant { succeeding, failing };

    static constexpr int kFiles = 40;
    static constexpr int kStepMs = 250;
    static constexpr int kRequiredToMix = 20;
    static inline const QString kFailureError = QStringLiteral("ModuleNotFoundError: No module named 'demucs'");

    // Registered after the demo engine: its answers replace the demo's.
    FirstRunScenario(EngineSim& sim, Variant variant, QObject* parent = nullptr);

private:
    using Frame = EngineSim::Frame;

    enum class Phase { idle, scanning, preparing, finished };

    void startScan(int client, const Frame& request);
    void step();
    void push(Frame event);
    [[nodiscard]] Frame capabilitiesReply() const;
    [[nodiscard]] Frame scanStatusReply() const;
    [[nodiscard]] Frame summary() const;
    [[nodiscard]] QString fileName(int index) const;

    EngineSim& _sim;
    Variant _variant;
    Phase _phase = Phase::idle;
    int _index = 0;
    int _scans = 0;
    std::string _directory;
    std::string _progressId;
    QTimer _timer;
};
