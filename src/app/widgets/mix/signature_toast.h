#pragma once

#include "widgets/mix/store_toast.h"

#include <QSet>
#include <QString>

#include <optional>

// A notice about a condition the engine reports, shown once per signature
// of the condition in this process, in the error colour for 30 s with
// "Dismiss". It looks once after subscribing too, so a condition already
// present when the page first shows is shown then. Its snack bar waits
// behind the one on screen.
class SignatureToast : public StoreToast {
    Q_OBJECT

public:
    static constexpr qint64 kDurationMs = 30'000;

protected:
    // Toasts with the same snack-bar key are one kind and share the
    // signatures shown, for the whole process.
    SignatureToast(QString snackBarKey, QWidget* parent);

    // Listens to these signals of `store` and looks once on the next turn of the event loop.
    template <typename Store, typename... Signals>
    void watch(Store* store, Signals... notifications)
    {
        subscribe(store, notifications...);
        if (store)
            lookSoon();
    }

    // The signature of the condition held now, none when there is none.
    [[nodiscard]] virtual std::optional<QString> signature() const = 0;
    [[nodiscard]] virtual QString message() const = 0;

    void onStoreChanged() override;

private:
    void lookSoon();
    [[nodiscard]] static QSet<QString>& alertedSignatures(const QString& kind);

    QSet<QString>& _alerted;
    QString _snackBarKey;
};
