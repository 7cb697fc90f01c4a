#include "utils/address_text.h"

#include <QRegularExpression>

QString AddressText::authorityOf(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral(R"(^[A-Za-z][A-Za-z0-9+.\-]*://)"));
    static const QRegularExpression pathQueryFragment(QStringLiteral("[/?#]"));
    QString authority = text;
    authority.remove(scheme);
    // Must precede the search for a path, or "//deck/a" would be cut at index 0.
    if (authority.startsWith(QStringLiteral("//")))
        authority.remove(0, 2);
    const qsizetype cut = authority.indexOf(pathQueryFragment);
    if (cut >= 0)
        authority.truncate(cut);
    return authority.trimmed();
}
