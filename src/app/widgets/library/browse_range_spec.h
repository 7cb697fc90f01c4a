#pragma once

#include <QList>
#include <QString>

#include <variant>

// What the BPM and duration sheets of the chip row filter by: the axis, the
// facet field, the presets and the custom range with its messages.
struct BrowseRangeSpec {
    struct Preset {
        QString token;
        QString label;
    };

    QString axis;
    QString label;
    QString facetField;
    QList<Preset> presets;
    QString minLabel;
    QString maxLabel;
    double scale = 1;  // from the typed unit to the token's unit
    QString bothEmptyMessage;
    QString notANumberMessage;
    QString orderMessage;

    [[nodiscard]] static const BrowseRangeSpec& bpm();
    [[nodiscard]] static const BrowseRangeSpec& duration();

    // The token of a typed custom range ("120-", "90-120"), or the message
    // that refuses it. A negative bound counts as not a number: a token
    // with a minus sign in it could never be read back as a range.
    [[nodiscard]] std::variant<QString, QString> customToken(const QString& minText, const QString& maxText) const;
};
