#pragma once

#include "models/mix/saved_mix.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class Clock;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The saved mixes: the open mix with a rename button, a field and button
// for a new named mix, the autosave note, and one row per saved mix with
// Rename, Duplicate, and for every mix but the open one Delete and Open. It
// performs nothing itself: each control calls its action at once.
class MixLibraryPanel final : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        std::optional<QString> currentMixName;
        QList<SavedMix> savedMixes;  // in display order
        QString suggestedName;       // offered for a new mix
        bool operator==(const Inputs&) const = default;
    };
    struct Actions {
        std::function<void(const QString& name)> onNewMix;  // the name may be empty
        std::function<void(const QString& name)> onLoad;
        std::function<void(const QString& name, const QString& newName)> onRename;
        std::function<void(const QString& name)> onDelete;
        std::function<void(const QString& name)> onDuplicate;
    };

    static constexpr int kNameFieldWidth = 160;
    static inline const QString kCurrentMixKey = QStringLiteral("mix-library-current");
    static inline const QString kRenameCurrentKey = QStringLiteral("rename-current-mix");
    static inline const QString kNameFieldKey = QStringLiteral("mix_name_field");
    static inline const QString kNewMixKey = QStringLiteral("new-mix");
    static inline const QString kAutosaveNoteKey = QStringLiteral("mixes-autosave-note");
    static inline const QString kSavedHeadingKey = QStringLiteral("saved-mixes-heading");

    // `now` gives the current time for the mixes' ages.
    MixLibraryPanel(Inputs inputs, Actions actions, const Clock& now, QWidget* parent = nullptr);

    // A rebuild with new inputs; a typed name survives a new suggestion.
    void setInputs(Inputs inputs);
    [[nodiscard]] const Inputs& inputs() const { return _inputs; }

    // The rename and delete questions, on the overlay of this panel's page.
    void promptRename(const QString& name);
    void promptDelete(const QString& name);

private:
    void rebuildRows();
    void updateCurrent();

    Inputs _inputs;
    Actions _actions;
    const Clock& _now;
    bool _nameEdited = false;
    QLabel* _current;
    QPushButton* _renameCurrent;
    QLineEdit* _nameField;
    QLabel* _savedHeading;
    QWidget* _rows;
    QVBoxLayout* _rowsColumn;
};
