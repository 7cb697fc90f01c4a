#pragma once

#include <QString>
#include <QStringList>

#include <QtGlobal>

// What the genre and key sheets of the chip row count by.
struct BrowseCountsSpec {
    QString axis;
    QString label;
    QString facetField;
    QString pendingText;
    QString failureText;
    QStringList fixedOrder;  // empty: by count, highest first

    [[nodiscard]] static const BrowseCountsSpec& genre();
    [[nodiscard]] static const BrowseCountsSpec& key();

    [[nodiscard]] QString valueLabel(const QString& value) const;
    // The line about songs without a value; one-song text for exactly 1.
    [[nodiscard]] QString unknownText(qint64 count) const;
};
