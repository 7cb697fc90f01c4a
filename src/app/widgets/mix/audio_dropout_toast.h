#pragma once

#include "widgets/mix/store_toast.h"

#include <QPointer>

class MixStore;

// Tells the user when the mix went silent for a moment, or when the main
// lane stalled because no song can follow. Replaces the snack bar on screen.
class AudioDropoutToast final : public StoreToast {
    Q_OBJECT

public:
    static inline const QString kSnackBarKey = QStringLiteral("audio_dropout_snackbar");
    static constexpr qint64 kDropoutDurationMs = 6'000;
    static constexpr qint64 kExhaustedDurationMs = 30'000;

    AudioDropoutToast(MixStore* store, QWidget* parent);

    // Moves the subscription; what happened before is never shown.
    void setStore(MixStore* store);

protected:
    void onStoreChanged() override;

private:
    void rememberCounts();

    QPointer<MixStore> _store;
    qint64 _seenDropouts = 0;
    qint64 _seenStalls = 0;
};
