#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class Clipboard;
class QLabel;
class QPushButton;
struct EngineCapabilityReport;
struct ScanProgressState;

// What became of the library after a finished scan: the counts, a halted
// preparation, a cause shared by many failed files, the songs still being
// prepared, and the first mix when enough songs are ready.
class ScanSummaryScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kMixLineKey = QStringLiteral("onboarding-mix-my-music-line");
    static inline const QString kPlayKey = QStringLiteral("onboarding-mix-my-music");
    static inline const QString kShortfallKey = QStringLiteral("onboarding-min-clips-short");
    static inline const QString kUploadKey = QStringLiteral("onboarding-upload-disclosure-summary");
    static inline const QString kDoneKey = QStringLiteral("onboarding-summary-done");

    ScanSummaryScreen(const ScanProgressState& state, const EngineCapabilityReport& report,
                      const std::optional<QString>& posture, Clipboard& clipboard, QWidget* parent = nullptr);

    // While a first mix starts, the play button waits and shows `label`.
    void setIgniting(bool igniting, const QString& label);

    // The line over the play button for the ready songs.
    [[nodiscard]] static QString mixReadyLine(const ScanProgressState& state);
    // The sentence shown instead of the play button, or none.
    [[nodiscard]] static std::optional<QString> notReadySentence(const ScanProgressState& state);

signals:
    void playPressed();
    void donePressed();

private:
    QPushButton* _play = nullptr;
};
