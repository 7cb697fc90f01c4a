/*
 * Draws the invitation card, runs the "Hosting your own mix" dialog and offers both through the
 * SetlistHostYourOwn interface. The card keeps no state: its buttons only call the two callbacks,
 * so removing the card and recording the dismissal are up to whoever supplied them. Dismissals are
 * read and written per key through HostYourOwnCtaStore, on the preferences given to
 * HostYourOwnCta.
 */
#include "widgets/guests/host_your_own_cta_card.h"

#include "constants/palette.h"
#include "state/host_your_own_cta_store.h"
#include "utils/detached_task.h"
#include "utils/signal_once.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QCoroTask>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

HostYourOwnCtaCard::HostYourOwnCtaCard(std::function<void()> onTellMeMore, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(kObjectName);
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the tint would be missing.
    setAttribute(Qt::WA_StyledBackground);
    QColor tint = QColor::fromRgba(Palette::kAccent);
    // An alpha of 40 out of 255 is about 16 percent, so the accent colour only tints the card. The
    // colour must be written as HexArgb below, because the default name() drops the alpha and
    // would give a solid background.
    tint.setAlpha(40);
    // The rule selects the card by its object name, so the labels and buttons inside do not
    // inherit the background and rounding.
    setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; border-radius: 12px; }").arg(kObjectName, tint.name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 14);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Host your own"), this);
    QFont bold = TypeScale::appFont(TypeScale::kBodyPx + 2);
    bold.setBold(true);
    title->setFont(bold);
    top->addWidget(title, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(kDismissKey);
    close->setToolTip(QStringLiteral("Not now"));
    close->setIcon(themeIcon(ThemeIcon::close, QColor::fromRgba(Palette::kSecondaryText)));
    close->setAutoRaise(true);
    // The callback is copied into the connection and lives as long as the card. It may be empty,
    // and calling an empty std::function throws, hence the test.
    connect(close, &QToolButton::clicked, this, [onDismiss] {
        if (onDismiss)
            onDismiss();
    });
    top->addWidget(close);
    column->addLayout(top);
    auto* text = new QLabel(QStringLiteral("If you ever want to host a mix like this, you can. Quorbel plays your own music "
                                           "library, and your friends join from their phones over Wi-Fi."),
                            this);
    text->setWordWrap(true);
    text->setFont(TypeScale::appFont(TypeScale::kBodyPx));
    column->addWidget(text);
    auto* more = new QPushButton(QStringLiteral("Tell me more"), this);
    more->setObjectName(kTellMeMoreKey);
    more->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; padding: 6px 14px; }")
                            .arg(QColor::fromRgba(Palette::kAccent).name()));
    connect(more, &QPushButton::clicked, this, [onTellMeMore] {
        if (onTellMeMore)
            onTellMeMore();
    });
    column->addWidget(more, 0, Qt::AlignLeft);
}

QCoro::Task<void> showHostYourOwnTellMeMoreDialog(QWidget* context)
{
    // Without a context the dialog has no parent. With one it belongs to the context's window and
    // may be destroyed with it during the wait, which the pointer reveals afterwards.
    QPointer<QDialog> dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("host_your_own_tell_me_more"));
    dialog->setWindowTitle(QStringLiteral("Hosting your own mix"));
    dialog->setMinimumWidth(380);
    auto* column = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("Hosting your own mix"), dialog);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto* text = new QLabel(QStringLiteral("You can host your own mix.\n\nYou need a laptop or desktop with your music on it. "
                                           "Friends scan a QR code to join over Wi-Fi.\n\nInstalling takes about 15 minutes. "
                                           "Getting your music ready takes longer and runs in the background."),
                            dialog);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* close = new QPushButton(QStringLiteral("Close"), dialog);
    close->setObjectName(QStringLiteral("host_your_own_tell_me_more_close"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignRight);
    dialog->open();
    SignalOnce finished(dialog.data(), &QDialog::finished);
    co_await finished;
    // This may still be running inside the dialog's finished signal, so the sender is deleted
    // later and not on the spot.
    if (dialog)
        dialog->deleteLater();
}

// The store answers directly, so nothing is awaited here; it is a coroutine because the interface
// asks for one.
QCoro::Task<bool> HostYourOwnCta::isDismissed(QString key)
{
    co_return HostYourOwnCtaStore::isDismissed(_preferences, key);
}

// The key is taken by value, so the caller's string need not outlive the wait.
QCoro::Task<void> HostYourOwnCta::markDismissed(QString key)
{
    QCoro::Task<void> marking = HostYourOwnCtaStore::markDismissed(_preferences, std::move(key));
    co_await marking;
}

QWidget* HostYourOwnCta::makeCard(QWidget* parent, std::function<void()> onTellMeMore, std::function<void()> onDismiss)
{
    // With a parent the card belongs to it; without one the caller has to delete the card.
    return new HostYourOwnCtaCard(std::move(onTellMeMore), std::move(onDismiss), parent);
}

void HostYourOwnCta::showTellMeMore(QWidget* context)
{
    // Returns while the dialog is still open; the detached task carries on until it is closed.
    startDetached(showHostYourOwnTellMeMoreDialog(context), QStringLiteral("waiting-room"),
                  QStringLiteral("showing the hosting dialog"));
}
