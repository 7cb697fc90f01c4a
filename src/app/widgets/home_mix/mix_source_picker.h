#pragma once

#include "widgets/home_mix/mix_source_pick.h"

#include <QWidget>
#include <QMap>
#include <QStringList>

#include <vector>

class OverlayHost;
class QAbstractButton;
class QCheckBox;
class QRadioButton;

// What the host chooses a lane's source on: for vocals "Same as main", then
// "Everything" and one check row per playlist. It is the content of a bottom
// sheet in the window (`open`). "Use this" answers with `picked` and closes the
// sheet; "Cancel" or closing the sheet answers nothing.
class MixSourcePicker final : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        bool forVocals = false;
        QStringList playlists;           // every playlist, in the store's order
        QMap<QString, qint64> clipCounts;
        QStringList selection;           // the lane's current selection
        bool followMain = false;         // always false for the main lane
    };

    static constexpr double kMaxScreenShare = 0.85;
    static inline const QString kItemKeyPrefix = QStringLiteral("mix-source-picker-item-");
    static inline const QString kSheetKey = QStringLiteral("mix-source-picker-sheet");

    explicit MixSourcePicker(Inputs inputs, QWidget* parent = nullptr);

    // Shows a picker on a bottom sheet of `host`.
    static MixSourcePicker* open(OverlayHost& host, Inputs inputs);
    // Closes the sheet without an answer.
    void dismiss();

    [[nodiscard]] const QStringList& selected() const { return _selected; }
    [[nodiscard]] bool sameAsMain() const { return _sameAsMain; }
    [[nodiscard]] bool everything() const { return !_sameAsMain && _selected.isEmpty(); }
    [[nodiscard]] MixSourcePick answer() const;

signals:
    void picked(const MixSourcePick& pick);

private:
    void toggle(const QString& name);
    void refresh();

    Inputs _inputs;
    QStringList _selected;
    bool _sameAsMain;
    QRadioButton* _sameOption = nullptr;
    QRadioButton* _everythingOption = nullptr;
    std::vector<std::pair<QString, QCheckBox*>> _rows;
};
