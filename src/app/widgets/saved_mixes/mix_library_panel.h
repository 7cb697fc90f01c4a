#pragma once

#include "models/mix/saved_mix.h"
#include "widgets/saved_mixes/saved_mix_delegate.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class Clock;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class SavedMixListModel;

// The saved mixes: the open mix with a rename button, a field and button
// for a new named mix, the autosave note, and a list of the saved mixes whose
// painted rows offer Rename, Duplicate, and for every mix but the open one
// Delete and Open. It performs nothing itself: each control calls its
// action at once.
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

    [[nodiscard]] QListView* list() const { return _list; }
    // The painted part of a row under `key` (see `SavedMixDelegate::Part`),
    // in the list's viewport; none when no row shows it.
    [[nodiscard]] std::optional<SavedMixDelegate::Part> part(const QString& key) const;

private:
    void updateRows();
    void updateCurrent();
    void onAction(SavedMixDelegate::Kind kind, const QString& name);

    Inputs _inputs;
    Actions _actions;
    const Clock& _now;
    bool _nameEdited = false;
    QLabel* _current;
    QPushButton* _renameCurrent;
    QLineEdit* _nameField;
    QLabel* _savedHeading;
    SavedMixListModel* _model;
    SavedMixDelegate* _delegate;
    QListView* _list;
};
