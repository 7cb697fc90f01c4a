#pragma once

#include "models/engine/engine_capability_report.h"
#include "models/onboarding/scan_progress_state.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class Clipboard;
class ScanFailureScreen;
class ScanSummaryScreen;

// The wizard's page for a scan that ended: the summary, the no-music screen
// or one of the failure screens, built again whenever another snapshot,
// capability report or posture arrives, since each of them can change what
// the screen says.
class ScanOutcomePage final : public QWidget {
    Q_OBJECT

public:
    using Snapshot = std::shared_ptr<const ScanProgressState>;

    static inline const QString kKey = QStringLiteral("onboarding-outcome-page");

    explicit ScanOutcomePage(Clipboard& clipboard, QWidget* parent = nullptr);

    void showOutcome(const Snapshot& snapshot, const EngineCapabilityReport& report, const std::optional<QString>& posture);
    void setRetryAvailable(bool available);
    void setIgniting(bool igniting, const QString& label);

    [[nodiscard]] QWidget* screen() const { return _screen; }

signals:
    void playPressed();
    void donePressed();
    void skipPressed();
    void retryPressed();
    // "Pick another folder" on the no-music screen of `snapshot`.
    void pickAnotherPressed(const Snapshot& snapshot);

private:
    [[nodiscard]] QWidget* build(const ScanProgressState& state, const EngineCapabilityReport& report,
                                 const std::optional<QString>& posture, bool* centred);

    Clipboard& _clipboard;
    Snapshot _shown;
    EngineCapabilityReport _report;
    std::optional<QString> _posture;
    QPointer<QWidget> _scroll;
    QPointer<QWidget> _screen;
    QPointer<ScanSummaryScreen> _summary;
    QPointer<ScanFailureScreen> _failure;
    bool _retryAvailable = false;
    bool _igniting = false;
    QString _ignitingLabel;
    bool _detailsCopied = false;
};
