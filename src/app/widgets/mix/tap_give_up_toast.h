#pragma once

#include "widgets/mix/store_toast.h"

#include <QPointer>

class MixStore;
class SupportServices;
struct SnackBar;

// Tells the user about a tap the host did not carry out: given up on the
// way, refused, or still being worked on. One at a time: what happens while
// its snack bar is up is passed over, and its snack bar waits behind the one
// on screen.
class TapGiveUpToast final : public StoreToast {
    Q_OBJECT

public:
    static inline const QString kSnackBarKey = QStringLiteral("tap_give_up_snackbar");
    static constexpr qint64 kDurationMs = 6'000;

    // Without `services` the notice offers no diagnostics.
    TapGiveUpToast(MixStore* store, SupportServices* services, QWidget* parent);

    void setStore(MixStore* store);

protected:
    void onStoreChanged() override;

private:
    struct Counts {
        qint64 giveUps = 0;
        qint64 refusals = 0;
        qint64 holdings = 0;
    };

    [[nodiscard]] Counts currentCounts() const;
    [[nodiscard]] SnackBar snackBarFor(const Counts& before, OverlayHost& host) const;

    QPointer<MixStore> _store;
    SupportServices* _services;
    Counts _seen;
    bool _onScreen = false;
};
