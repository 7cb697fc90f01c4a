#pragma once

#include "widgets/mix/signature_toast.h"

#include <QPointer>

class MixStore;

// Tells the user that the graphics card is not being used and how to fix it,
// once per defect signature in this process.
class GpuInstallDefectToast final : public SignatureToast {
    Q_OBJECT

public:
    static inline const QString kSnackBarKey = QStringLiteral("gpu_install_defect_snackbar");

    GpuInstallDefectToast(MixStore* store, QWidget* parent);

    void setStore(MixStore* store);

protected:
    [[nodiscard]] std::optional<QString> signature() const override;
    [[nodiscard]] QString message() const override;

private:
    QPointer<MixStore> _store;
};
