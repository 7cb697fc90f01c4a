/*
 * Builds a warning that the saved sign-in is unreadable: an icon and message above buttons that
 * wrap. The constructor wires each button to one of the given callbacks and ends in the retryable,
 * idle state. Later calls of `present` switch between states by changing text, visibility and
 * enabled state, without rebuilding anything. The background and frame are painted by hand in the
 * warning colour that the buttons and icon also use.
 */
#include "widgets/account/vault_unreadable_banner.h"

#include "constants/palette.h"
#include "widgets/chip_flow_layout.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kPermanentText = QStringLiteral(
    "Your saved sign-in couldn't be read on this device. Sign in again, or continue without signing in.");
const QString kRetryableText =
    QStringLiteral("Your saved sign-in couldn't be read on this device. Try again, or sign in again.");

QPushButton* vaultBannerButton(const QString& text, const QString& key, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(key);
    ThemeRoles::makeTextButton(button, Palette::kWarning);
    return button;
}
}  // namespace

VaultUnreadableBanner::VaultUnreadableBanner(Actions actions, QWidget* parent)
    : QWidget(parent)
    , _message(new QLabel(this))
    , _retry(vaultBannerButton(QStringLiteral("Try again"), kRetryKey, this))
    , _signIn(vaultBannerButton(QStringLiteral("Sign in"), kSignInKey, this))
    , _continue(vaultBannerButton(QStringLiteral("Continue without signing in"), kContinueKey, this))
{
    setObjectName(kKey);
    _message->setObjectName(kMessageKey);
    _message->setTextFormat(Qt::PlainText);
    _message->setWordWrap(true);
    _message->setFont(TypeScale::appFont(TypeScale::kBodyPx));

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new ThemeIconView(ThemeIcon::warning, Palette::kWarning, 20, this), 0, Qt::AlignTop);
    top->addWidget(_message, 1);

    // Wrapping onto a new line when the column is narrow.
    auto* buttons = new QWidget(this);
    auto* flow = new ChipFlowLayout(buttons, 8);
    flow->addWidget(_retry);
    flow->addWidget(_signIn);
    flow->addWidget(_continue);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 10);
    column->setSpacing(8);
    column->addLayout(top);
    column->addWidget(buttons);

    // Each handler keeps its own copy of the callback, as `actions` is gone once the constructor
    // returns. With an empty callback the click does nothing.
    connect(_retry, &QPushButton::clicked, this, [run = actions.onRetry] { if (run) run(); });
    connect(_signIn, &QPushButton::clicked, this, [run = actions.onSignIn] { if (run) run(); });
    connect(_continue, &QPushButton::clicked, this, [run = actions.onContinue] { if (run) run(); });
    // Gives the label its first text, since it was created empty.
    present(false, false);
}

void VaultUnreadableBanner::present(bool permanent, bool busy)
{
    _message->setText(permanent ? kPermanentText : kRetryableText);
    _retry->setVisible(!permanent);
    for (QPushButton* button : {_retry, _signIn, _continue})
        button->setEnabled(!busy);
}

void VaultUnreadableBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill(Palette::kWarning);
    fill.setAlphaF(0.10);
    QColor frame(Palette::kWarning);
    painter.setPen(QPen(frame, 1.5));
    painter.setBrush(fill);
    // The pen is 1.5 px wide and centred on the outline, so it reaches 0.75 px outwards; the inset
    // of 1 px keeps the frame from being cut off at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
}
