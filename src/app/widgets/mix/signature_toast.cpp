#include "widgets/mix/signature_toast.h"

#include "widgets/overlay/overlay_host.h"
#include "widgets/theme/theme_colors.h"

#include <map>

SignatureToast::SignatureToast(QString snackBarKey, QWidget* parent)
    : StoreToast(parent)
    , _alerted(alertedSignatures(snackBarKey))
    , _snackBarKey(std::move(snackBarKey))
{
}

QSet<QString>& SignatureToast::alertedSignatures(const QString& kind)
{
    // Node-based, so a reference to one kind's set survives adding another kind.
    static std::map<QString, QSet<QString>> byKind;
    return byKind[kind];
}

void SignatureToast::lookSoon()
{
    QMetaObject::invokeMethod(this, &SignatureToast::onStoreChanged, Qt::QueuedConnection);
}

void SignatureToast::onStoreChanged()
{
    const std::optional<QString> held = signature();
    if (!held || _alerted.contains(*held))
        return;
    OverlayHost* host = messenger();
    if (!host)
        return;  // not remembered, so a later notification can show it
    _alerted.insert(*held);
    SnackBar snackBar;
    snackBar.message = message();
    snackBar.key = _snackBarKey;
    snackBar.background = Palette::kFailureSnackBar;
    snackBar.durationMs = kDurationMs;
    // Any action already takes its snack bar off the screen.
    snackBar.action = OverlayAction{QStringLiteral("Dismiss"), _snackBarKey + QStringLiteral("_dismiss"), ThemeColors::kPrimaryText, {}};
    host->showSnackBar(std::move(snackBar));
}
