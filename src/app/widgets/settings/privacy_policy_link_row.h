#pragma once

#include <QCoroFwd>
#include <QWidget>

// "Privacy policy": opens the site's privacy page in the browser, or, when
// that fails, shows its address in a dialog to copy.
class PrivacyPolicyLinkRow final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kRowKey = QStringLiteral("settings-privacy-policy");
    static inline const QString kDialogKey = QStringLiteral("settings-privacy-policy-dialog");
    static inline const QString kCloseKey = QStringLiteral("settings-privacy-policy-close");

    explicit PrivacyPolicyLinkRow(QWidget* parent = nullptr);

private:
    QCoro::Task<void> open();
};
