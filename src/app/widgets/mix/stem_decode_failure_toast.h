#pragma once

#include "widgets/mix/store_toast.h"

#include <QPointer>

class MixStore;
class SupportServices;

// Tells the user that part of the mix is silent because a song's stems could
// not be read, offering a host to send diagnostics. Replaces the snack bar
// on screen.
class StemDecodeFailureToast final : public StoreToast {
    Q_OBJECT

public:
    static inline const QString kSnackBarKey = QStringLiteral("stem_decode_failure_snackbar");
    static constexpr qint64 kDurationMs = 12'000;

    // Without `services` the notice offers no diagnostics.
    StemDecodeFailureToast(MixStore* store, SupportServices* services, QWidget* parent);

    void setStore(MixStore* store);

protected:
    void onStoreChanged() override;

private:
    QPointer<MixStore> _store;
    SupportServices* _services;
    qint64 _seenTotal = 0;
};
