#pragma once

#include <QWidget>

struct ScanProgressState;

// A finished scan that found no audio file: where it looked, what it skipped,
// and the way back to the folder choice.
class NoMusicScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("onboarding-no-music");
    static inline const QString kPickKey = QStringLiteral("onboarding-no-music-pick");

    explicit NoMusicScreen(const ScanProgressState& state, QWidget* parent = nullptr);

signals:
    void pickAnotherPressed();
    void skipPressed();
};
