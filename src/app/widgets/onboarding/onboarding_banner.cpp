/*
 * Paints a rounded panel with a coloured frame and offers an empty column for content. The frame
 * colour is fixed at construction and read again at each paint.
 */
#include "widgets/onboarding/onboarding_banner.h"

#include "constants/palette.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kBannerCornerRadius = 8;
constexpr qreal kBannerFrameWidth = 1.5;
}  // namespace

OnboardingBanner::OnboardingBanner(const QString& key, QRgb frameColor, QWidget* parent)
    : QFrame(parent)
    , _frameColor(frameColor)
    , _column(new QVBoxLayout(this))
{
    setObjectName(key);
    _column->setContentsMargins(16, 12, 16, 12);
    _column->setSpacing(6);
}

void OnboardingBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(_frameColor), kBannerFrameWidth));
    painter.setBrush(QColor::fromRgba(Palette::kSurface));
    // A pen draws centred on its path, so half of its 1.5 width, 0.75, would fall outside the
    // widget and be clipped without this inset.
    const qreal inset = kBannerFrameWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kBannerCornerRadius, kBannerCornerRadius);
}
