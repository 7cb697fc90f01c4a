#include "widgets/guests/join_instructions.h"

#include "generated/product_copy.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kInstructionGap = 4;

QString wifiLineText(const QString& networkName)
{
    const QString network = networkName.trimmed();
    return network.isEmpty() ? QStringLiteral("Be on the same Wi-Fi as the host.")
                             : ProductCopy::sharedJoinWifiNamed(network);
}

}  // namespace

JoinInstructions::JoinInstructions(const QString& networkName, Style style, bool alignStart, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kInstructionGap);
    const Qt::Alignment alignment = alignStart ? Qt::AlignLeft : Qt::AlignHCenter;
    const auto line = [&](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(alignment);
        label->setFont(TypeScale::appFont(style.pixelSize));
        ThemeRoles::setTextColor(label, style.color);
        column->addWidget(label);
        return label;
    };
    line(QStringLiteral("Scan the host's join code with your phone camera."));
    line(QStringLiteral("No app yet? Open the link to see how to get it."));
    _wifiLine = line(wifiLineText(networkName));
    _wifiLine->setObjectName(kWifiLineKey);
}

void JoinInstructions::setNetworkName(const QString& networkName)
{
    _wifiLine->setText(wifiLineText(networkName));
}
