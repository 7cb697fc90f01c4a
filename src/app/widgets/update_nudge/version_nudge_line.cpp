/*
 * Turns two versions into one finished sentence; ProductCopy supplies the wording, with a separate
 * text for an engine on another computer.
 */
#include "widgets/update_nudge/version_nudge_line.h"

#include "generated/product_copy.h"

QString versionNudgeLine(const AppVersion& current, bool hostUpdate, const AppVersion& latest)
{
    const QString from = QStringLiteral("v") + current.display();
    const QString to = QStringLiteral("v") + latest.display();
    return hostUpdate ? ProductCopy::versionNudgeHostUpdate(from, to) : ProductCopy::versionNudgeUpdate(from, to);
}
