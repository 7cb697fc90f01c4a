/*
 * Builds the window with its Help menu and brackets the application's own set-up: the vault
 * handler is registered before it, and the app menu channel is marked ready after it. Help opens a
 * page in the browser, while feedback is asked of the application through the messenger; both fall
 * back to an alert when that fails. The messenger and the store are borrowed, never deleted here.
 */
#include "host_main_window.h"

#include "host_settings.h"
#include "token_vault_keychain.h"
#include "platform/channel_names.h"
#include "platform/method_channel_messenger.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>

HostMainWindow::HostMainWindow(MethodChannelMessenger* messenger, SecureStore* secrets, QWidget* parent)
    : QMainWindow(parent)
    , _messenger(messenger)
    , _secrets(secrets)
    , _openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    setWindowTitle(QStringLiteral("Quorbel"));
    resize(1280, 800);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* support = help->addAction(tr("Quorbel Help"), this, &HostMainWindow::openSupport);
    support->setObjectName(QStringLiteral("host-menu-support"));
    QAction* feedback = help->addAction(tr("Send Feedback…"), this, &HostMainWindow::sendFeedback);
    feedback->setObjectName(QStringLiteral("host-menu-feedback"));
}

// Defined here because deleting through the unique_ptr needs TokenVaultKeychain as a complete
// type, and the header only declares it.
HostMainWindow::~HostMainWindow() = default;

void HostMainWindow::installApplication(const std::function<void()>& install)
{
    const QRect frame = geometry();
    // A vault that exists is kept, so a second call doesn't register another handler on the
    // channel.
    if (_messenger && _secrets && !_tokenVault) {
        _tokenVault = std::make_unique<TokenVaultKeychain>(*_secrets);
        _tokenVault->registerOn(*_messenger);
    }
    install();
    // The set-up may resize the window while it fills it; this puts back the frame taken before.
    setGeometry(frame);
    // True only with a messenger, so this flag also guards the call through `_messenger` in
    // sendFeedback() against null.
    _appMenuChannelReady = _messenger != nullptr;
}

void HostMainWindow::openSupport()
{
    const QUrl address = HostSettings::supportPageUrl();
    if (_openUrl(address))
        return;
    showAlert(kSupportAlertName, QStringLiteral("Help and support"),
              QStringLiteral("The support page couldn't open. Copy this link into your browser.\n") +
                  address.toString());
}

void HostMainWindow::sendFeedback()
{
    QApplication::setActiveWindow(this);
    raise();
    activateWindow();
    if (!_appMenuChannelReady) {
        showFeedbackFailure();
        return;
    }
    // The reply may arrive after the window is gone. The QPointer is null by then, where a
    // captured `this` would dangle.
    QPointer<HostMainWindow> self(this);
    _messenger->invokeMethod(QString::fromLatin1(ChannelNames::kAppMenu), QStringLiteral("sendFeedback"), {},
                             [self](const MethodCallResult& result) {
                                 if (!self)
                                     return;
                                 // Only a successful reply with a real bool `true` counts. The
                                 // type is checked because QVariant converts: the text "true"
                                 // would otherwise pass as well.
                                 const bool opened = result.isSuccess() && result.value.typeId() == QMetaType::Bool &&
                                                     result.value.toBool();
                                 if (!opened)
                                     self->showFeedbackFailure();
                             });
}

void HostMainWindow::showFeedbackFailure()
{
    showAlert(kFeedbackAlertName, QStringLiteral("Send feedback"),
              QStringLiteral("The feedback box couldn't open. Open Settings in Quorbel and use Send feedback there."));
}

void HostMainWindow::showAlert(const QString& name, const QString& title, const QString& text)
{
    auto* alert = new QMessageBox(QMessageBox::NoIcon, title, title, QMessageBox::Ok, this);
    alert->setObjectName(name);
    alert->setInformativeText(text);
    // Lets the user select and copy the support link out of the text.
    alert->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // open() returns at once and leaves the alert on screen, so the alert has to delete itself
    // when it is closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::ApplicationModal);
    alert->open();
}
