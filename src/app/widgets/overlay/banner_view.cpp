/*
 * Builds the banner's row once, in the constructor: an optional icon, the message and one button
 * per action. The message takes the spare width, which pushes the buttons to the end of the row,
 * and painting lays a surface colour with a divider line behind it.
 */
#include "widgets/overlay/banner_view.h"

#include "constants/palette.h"
#include "widgets/overlay/overlay_text.h"
#include "widgets/theme/theme_colors.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int kIconSize = 24;
}

BannerView::BannerView(const Banner& banner, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(banner.key);
    setAccessibleName(banner.message);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(12);
    if (banner.icon) {
        auto* icon = new QLabel(this);
        icon->setPixmap(themeIcon(*banner.icon, QColor::fromRgba(banner.iconColor)).pixmap(kIconSize, kIconSize));
        row->addWidget(icon, 0, Qt::AlignVCenter);
    }
    row->addWidget(OverlayText::plainLabel(banner.message, ThemeColors::kPrimaryText, this), 1);
    for (const OverlayAction& action : banner.actions) {
        QPushButton* button = OverlayText::actionButton(action, this);
        // Copies the callback, because `OverlayHost` drops the `Banner` from its queue right after
        // building this view. An action without a callback makes a click do nothing.
        connect(button, &QPushButton::clicked, this, [callback = action.onPressed] {
            if (callback)
                callback();
        });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
}

void BannerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(Palette::kSurface));
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(Palette::kDivider));
}
