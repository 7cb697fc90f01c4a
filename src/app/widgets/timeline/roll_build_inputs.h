#pragma once

#include "models/mix/vocal_edit_kind.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class CatalogProcessingStore;
struct MixSegmentView;

// What one build of the timeline's display list reads: the live mix, the
// window of downbeats in view and the scale.
struct RollBuildInputs {
    QList<MixSegmentView> segments;
    QString activeLaneId;
    double windowLeft = 0;
    double windowRight = 0;
    double width = 0;
    double height = 0;
    double pixelsPerDownbeat = 200;
    std::optional<qint64> switchPendingCompseg;
    QHash<QString, QMap<QString, VocalEditKind>> pendingEdits;  // by lane id: run or line key → edit
    double currentDownbeat = 0;  // the store's latest known position
    // The songs' preparation; none: the section tiles show no preparation chip.
    const CatalogProcessingStore* processing = nullptr;
};
