#pragma once

#include <QPointer>
#include <QWidget>

class DjControlRequests;
class MixStore;
class QLabel;
class QPushButton;
class UndoLastEdit;

// "Undo last edit", enabled while the engine offers an undo and none runs.
class UndoEditsRow final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kButtonKey = QStringLiteral("dj-undo-edits");

    UndoEditsRow(DjControlRequests* requests, MixStore* mix, QWidget* parent = nullptr);

    [[nodiscard]] UndoLastEdit* operation() const { return _undo; }

private:
    void refresh();

    QPointer<MixStore> _mix;
    UndoLastEdit* _undo;
    QPushButton* _button;
    QLabel* _hint;
};
