#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QToolButton>

class MixStore;
class ProviderRegistry;
class WebSocketService;

// The readout pill's undo of the host's last timeline edit: one request at
// a time, its answer or failure told in a 3 s snack bar.
class UndoPendingEditsButton final : public QToolButton {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("undoPendingEditsButton");
    static constexpr qint64 kMessageMs = 3'000;

    UndoPendingEditsButton(const ProviderRegistry& providers, QWidget* parent);

    [[nodiscard]] bool busy() const { return _busy; }

private:
    QCoro::Task<> undo();
    void setBusy(bool busy);
    void showMessage(const QString& message);

    const ProviderRegistry& _providers;
    QPointer<WebSocketService> _link;
    bool _busy = false;
};
