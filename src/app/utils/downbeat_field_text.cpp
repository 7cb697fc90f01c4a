/*
 * Cuts typed text to its leading decimal and converts text to a number.
 */
#include "utils/downbeat_field_text.h"

QString DownbeatFieldText::leadingDecimal(const QString& text)
{
    bool pointSeen = false;
    qsizetype end = 0;
    for (; end < text.size(); ++end) {
        const QChar c = text.at(end);
        if (c >= u'0' && c <= u'9')
            continue;
        // A second point ends the number: "12.5.3" gives "12.5", while "-4" gives an empty text.
        if (c == u'.' && !pointSeen) {
            pointSeen = true;
            continue;
        }
        break;
    }
    return text.left(end);
}

std::optional<double> DownbeatFieldText::parse(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}
