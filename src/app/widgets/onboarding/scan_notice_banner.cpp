/*
 * Wraps a framed banner whose line is fixed at construction, while its headline and visibility
 * follow `showHeadline`.
 */
#include "widgets/onboarding/scan_notice_banner.h"

#include "utils/shown_text.h"
#include "widgets/library/plain_label.h"
#include "widgets/onboarding/onboarding_banner.h"
#include "widgets/onboarding/onboarding_blocks.h"

#include <QLabel>
#include <QVBoxLayout>

ScanNoticeBanner::ScanNoticeBanner(const QString& key, QRgb frameColor, const QString& line, QWidget* parent)
    : QWidget(parent)
{
    // The key names this outer widget, so the inner banner is given an empty one.
    setObjectName(key);
    auto* banner = new OnboardingBanner(QString(), frameColor, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(banner);
    _headline = plainLabel(QString(), QString(), banner);
    // The font is copied and changed in weight alone, which keeps the label's family and size.
    QFont bold = _headline->font();
    bold.setWeight(QFont::DemiBold);
    _headline->setFont(bold);
    banner->column()->addWidget(_headline);
    banner->column()->addWidget(OnboardingBlocks::sub(line, QString(), banner));
    hide();
}

void ScanNoticeBanner::showHeadline(const std::optional<QString>& headline)
{
    if (headline)
        _headline->setText(ShownText::bounded(*headline));
    // No headline hides the whole notice, and the old text stays in the hidden label.
    setVisible(headline.has_value());
}
