/*
 * Puts a banner with an approval's code and a skip button above a child widget. The constructor
 * does all the work: it reads the approval once for the text and hands the skip callback to the
 * button, so the frame afterwards keeps only the child pointer.
 */
#include "widgets/arrival/arrival_sign_in_frame.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBannerIconSide = 22;

}  // namespace

ArrivalSignInFrame::ArrivalSignInFrame(const DeviceApproval& approval, std::function<void()> skip, QWidget* child,
                                       QWidget* parent)
    : QWidget(parent)
    , _child(child)
{
    auto* banner = new QWidget(this);
    banner->setObjectName(QStringLiteral("arrival-approval-banner"));
    ThemeRoles::setBackground(banner, Palette::kSurface);
    auto* text = new QLabel(ProductCopy::arrivalApprovalSignInFirst(approval.userCode), banner);
    // The text is built from the approval's user code, so it is shown literally and never read as
    // markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(TypeScale::appFont(TypeScale::kBodyPx));
    auto* notNow = new QPushButton(QStringLiteral("Skip for now"), banner);
    notNow->setObjectName(QStringLiteral("arrival-approval-not-now"));
    ThemeRoles::makeTextButton(notNow, Palette::kAccent);
    // The connection owns the callback from here on. An empty one makes the button do nothing.
    connect(notNow, &QPushButton::clicked, this, [skip = std::move(skip)] {
        if (skip)
            skip();
    });
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(new ThemeIconView(ThemeIcon::verifiedUser, Palette::kAccent, kBannerIconSide, banner));
    // The text takes the spare width and wraps, leaving the icon and the button at their own size.
    row->addWidget(text, 1);
    row->addWidget(notNow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(banner);
    // Gives all spare height to the child, so the banner stays as low as its text allows.
    layout->addWidget(child, 1);
}
