#pragma once

#include "models/mix/opener_seed.h"
#include "widgets/library/browse_scope.h"
#include "services/mix/mix_launch_services.h"

#include <QCoroFwd>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class MixButton;
class QPushButton;

// The "Mix my music" row above the whole song list: the mix button, the
// opening-song chip that picks the song the mix opens on, and, while one is
// chosen, a button back to Auto. A new set of playlists forgets the pick,
// also one still being made.
class StartWithMixControls final : public QWidget {
    Q_OBJECT

public:
    struct Fields {
        QStringList playlists;
        QString label;
        QString text;
        QString tooltip;
        bool prominent = false;
        QString buttonKey;
    };

    // Answers the chosen opening song, or none.
    using PickOpener = std::function<QCoro::Task<std::optional<OpenerSeed>>(QWidget* context, BrowseScope scope)>;

    static inline const QString kChipKey = QStringLiteral("start_with_chip");
    static inline const QString kClearKey = QStringLiteral("start_with_clear");
    static constexpr int kChipMaxWidth = 220;
    static constexpr int kGap = 4;

    StartWithMixControls(MixLaunchServices services, Fields fields, QWidget* parent = nullptr);

    void setFields(Fields fields);
    // Replaces the opening-song picker (`showOpenerPickerSheet` by default).
    void setPickOpener(PickOpener pick) { _pickOpener = std::move(pick); }
    [[nodiscard]] const std::optional<OpenerSeed>& seed() const { return _seed; }
    [[nodiscard]] MixButton* button() const { return _button; }

private:
    void refresh();
    QCoro::Task<void> pick();

    MixLaunchServices _services;
    Fields _fields;
    QSet<QString> _selection;
    std::optional<OpenerSeed> _seed;
    qint64 _generation = 0;
    PickOpener _pickOpener;
    MixButton* _button;
    QPushButton* _chip;
    QPushButton* _clear;
};
