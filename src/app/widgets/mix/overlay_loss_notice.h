#pragma once

#include "widgets/mix/advisory_notice.h"

#include <QPointer>

class MixStore;

// The live mix store's overlay-loss advisory while there is one; nothing
// without the store.
class OverlayLossNotice final : public AdvisoryNotice {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("overlay-loss-advisory");

    OverlayLossNotice(MixStore* store, QWidget* parent);

private:
    void refresh();

    QPointer<MixStore> _store;
};
