#pragma once

#include "widgets/mix/advisory_notice.h"

#include <QPointer>

class MixStatusStore;

// The mix status store's pool advisory (a missing playlist, else too few
// songs for the mix quality) while there is one; nothing without the store.
class MixQualitySupplyNotice final : public AdvisoryNotice {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("mix-quality-supply-advisory");

    MixQualitySupplyNotice(MixStatusStore* store, QWidget* parent);

private:
    void refresh();

    QPointer<MixStatusStore> _store;
};
