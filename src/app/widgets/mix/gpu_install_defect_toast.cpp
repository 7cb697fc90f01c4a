#include "widgets/mix/gpu_install_defect_toast.h"

#include "generated/product_copy.h"
#include "state/mix_store.h"

GpuInstallDefectToast::GpuInstallDefectToast(MixStore* store, QWidget* parent)
    : SignatureToast(kSnackBarKey, parent)
{
    setStore(store);
}

void GpuInstallDefectToast::setStore(MixStore* store)
{
    _store = store;
    // The defect is health; the other concerns are the later notifications
    // that retry a defect no messenger was there to show.
    watch(store, &MixStore::healthChanged, &MixStore::connectionChanged, &MixStore::playbackChanged,
          &MixStore::contentChanged, &MixStore::countersChanged);
}

std::optional<QString> GpuInstallDefectToast::signature() const
{
    if (!_store || !_store->gpuInstallDefect())
        return std::nullopt;
    return _store->gpuInstallDefect()->signature();
}

QString GpuInstallDefectToast::message() const
{
    const GpuInstallDefect& defect = *_store->gpuInstallDefect();
    return defect.torchCudaBuild() ? ProductCopy::gpuDefectReinstallOrDriver(defect.displayName())
                                   : ProductCopy::gpuDefectReinstall(defect.displayName());
}
