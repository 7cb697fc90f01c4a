#pragma once

#include "models/mix/saved_mix.h"

#include <QString>
#include <QWidget>

#include <functional>

class Clock;

// One saved mix of the panel: its name (tagged "Current" for the open mix),
// its age, parts and theme, and its actions. The open mix has no Delete and
// no Open.
class SavedMixRow final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const QString& name)> rename;
        std::function<void(const QString& name)> duplicate;
        std::function<void(const QString& name)> remove;
        std::function<void(const QString& name)> open;
    };

    SavedMixRow(const SavedMix& mix, bool isCurrent, const Clock& now, const Actions& actions, QWidget* parent = nullptr);

    // The parts of the subtitle that are known, joined by " · ".
    [[nodiscard]] static QString subtitleFor(const SavedMix& mix, const Clock& now);
};
