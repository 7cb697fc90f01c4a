/*
 * Sends diagnostics from a support row and keeps the latest reference code on screen with a copy
 * button. A press starts a coroutine that builds and uploads the archive; on success the code is
 * stored, shown, passed to the sink and then announced in a snack bar. A failed send leaves the
 * previous code in place.
 */
#include "widgets/support/send_diagnostics_row.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "platform/clipboard.h"
#include "services/diagnostics/diagnostic_send.h"
#include "services/support/support_services.h"
#include "widgets/failure/failure_snack_bar.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/support/send_diagnostics_action.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoroTask>

SendDiagnosticsRow::SendDiagnosticsRow(SupportServices& services, ReferenceSink onReference, QWidget* parent)
    : SupportRow(services, {ThemeIcon::cloudUpload, QStringLiteral("Send diagnostics"), QStringLiteral("Sending…"), kButtonKey,
                            QStringLiteral("Sends your logs to us and gives you a reference code.")},
                 parent)
    , _onReference(std::move(onReference))
    , _referenceLine(new QWidget(this))
    , _referenceLabel(new QLabel(_referenceLine))
    , _copyReference(new QToolButton(_referenceLine))
{
    auto* line = new QHBoxLayout(_referenceLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    _referenceLabel->setObjectName(kLastRefKey);
    _referenceLabel->setTextFormat(Qt::PlainText);
    _referenceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ThemeRoles::makeCaption(_referenceLabel);
    // Follows makeCaption() so that this call has the last word on wrapping.
    _referenceLabel->setWordWrap(false);
    line->addWidget(_referenceLabel);
    _copyReference->setObjectName(kCopyRefKey);
    _copyReference->setToolTip(QStringLiteral("Copy reference code"));
    _copyReference->setAccessibleName(QStringLiteral("Copy reference code"));
    _copyReference->setIcon(themeIcon(ThemeIcon::copy, QColor::fromRgba(Palette::kSecondaryText)));
    _copyReference->setAutoRaise(true);
    // The explicit this-> is needed because the constructor's services parameter hides the method
    // of that name.
    connect(_copyReference, &QToolButton::clicked, this, [this] {
        if (_lastReference)
            (void)this->services().clipboard().setText(*_lastReference);
    });
    line->addWidget(_copyReference);
    line->addStretch(1);
    column()->addWidget(_referenceLine);
    // The line stays hidden until showReference() has a code to put in it.
    _referenceLine->hide();
    refresh();
}

// Narrows the base rule, which asks only for a host. It is evaluated again at each refresh, so the
// row can appear or vanish when the connection changes.
bool SendDiagnosticsRow::shouldShow() const
{
    return SupportRow::shouldShow() && services().engineOnThisComputer();
}

void SendDiagnosticsRow::press()
{
    startWork(send(), QStringLiteral("send diagnostics"));
}

QCoro::Task<> SendDiagnosticsRow::send()
{
    QPointer<SendDiagnosticsRow> self(this);
    const QPointer<OverlayHost> messenger = beginWork();
    SupportServices* support = &services();
    DiagnosticSendOptions options = support->sendOptions();
    const DiagnosticSendResult result = co_await buildAndSendDiagnostics(std::move(options));
    if (!self)
        co_return;
    // The answer is kept rather than acted on at once: a new code must be stored and passed on
    // even when no overlay host is left to announce it.
    const bool canShow = endWork(messenger);
    if (result.ok()) {
        _lastReference = result.ref;
        showReference();
        if (_onReference)
            _onReference(*result.ref);
    }
    if (!canShow)
        co_return;
    if (result.ok())
        messenger->showSnackBar(diagnosticRefSnackBar(*result.ref, support->clipboard()));
    else
        showFailureSnackBar(*messenger, result.details, result.message, {.key = kFailedKey}, support->clipboard());
}

// Needs _lastReference to be set, since it is dereferenced without a check; send() assigns it just
// before calling.
void SendDiagnosticsRow::showReference()
{
    _referenceLabel->setText(ProductCopy::settingsSessionDiagnosticsLastRef(*_lastReference));
    _referenceLine->show();
}
