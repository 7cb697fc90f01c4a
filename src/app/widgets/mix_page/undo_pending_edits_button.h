#pragma once

#include <QToolButton>

class ProviderRegistry;
class UndoLastEdit;

// The readout pill's undo of the host's last timeline edit, the same undo
// as the DJ panel's: one request at a time, its answer or failure told in a
// 3 s snack bar.
class UndoPendingEditsButton final : public QToolButton {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("undoPendingEditsButton");

    UndoPendingEditsButton(const ProviderRegistry& providers, QWidget* parent);

    [[nodiscard]] bool busy() const;

private:
    void showBusy(bool busy);

    UndoLastEdit* _undo;
};
