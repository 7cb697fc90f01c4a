/*
 * Stacks three plain-text labels that share one font, colour and alignment, the last of which
 * names the Wi-Fi network when one is given.
 */
#include "widgets/guests/join_instructions.h"

#include "generated/product_copy.h"
#include "widgets/theme/theme_roles.h"

#include <QLabel>
#include <QVBoxLayout>

JoinInstructions::JoinInstructions(const QString& wifiName, const QFont& font, QRgb color, bool alignStart, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // A name made only of spaces trims to empty and so gets the general Wi-Fi line instead of a
    // blank name.
    const QString network = wifiName.trimmed();
    const auto addLine = [&](const QString& key, const QString& text) {
        auto* label = new QLabel(text, this);
        if (!key.isEmpty())
            label->setObjectName(key);
        // Shows a network name that holds markup characters literally; the automatic format could
        // render it as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFont(font);
        label->setAlignment(alignStart ? Qt::AlignLeft : Qt::AlignHCenter);
        ThemeRoles::setTextColor(label, color);
        column->addWidget(label);
    };
    addLine(QString(), QStringLiteral("Scan the host's join code with your phone camera."));
    addLine(QString(), QStringLiteral("No app yet? Open the link to see how to get it."));
    addLine(kWifiKey, network.isEmpty() ? QStringLiteral("Be on the same Wi-Fi as the host.")
                                        : ProductCopy::sharedJoinWifiNamed(network));
}
