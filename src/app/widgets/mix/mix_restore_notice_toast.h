#pragma once

#include "widgets/mix/signature_toast.h"

#include <QPointer>

class MixStatusStore;
struct MixRestoreNotice;

// Tells the user that a saved mix could not be restored and a new mix was
// opened, once per notice in this process. Without a mix status store it
// does nothing.
class MixRestoreNoticeToast final : public SignatureToast {
    Q_OBJECT

public:
    static inline const QString kSnackBarKey = QStringLiteral("mix_restore_notice_snackbar");

    MixRestoreNoticeToast(MixStatusStore* store, QWidget* parent);

    void setStore(MixStatusStore* store);

    // The sentence for `notice`.
    [[nodiscard]] static QString textFor(const MixRestoreNotice& notice);

protected:
    [[nodiscard]] std::optional<QString> signature() const override;
    [[nodiscard]] QString message() const override;

private:
    QPointer<MixStatusStore> _store;
};
