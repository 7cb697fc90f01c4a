#pragma once

#include <QList>
#include <QString>

// One non-empty section of the whole-mix overview.
struct CompsegOverviewData {
    struct VocalMash {
        qint64 mashIndex = 0;
        QString label;
        bool operator==(const VocalMash&) const = default;
    };

    qint64 index = 0;
    double downbeats = 0;  // the section's length
    QString mainLabel;
    QList<VocalMash> vocalMashes;
    bool isTransition = false;
    qint64 secondaryMainCount = 0;

    bool operator==(const CompsegOverviewData&) const = default;
};
