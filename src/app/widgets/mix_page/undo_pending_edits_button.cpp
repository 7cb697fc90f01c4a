#include "widgets/mix_page/undo_pending_edits_button.h"

#include "services/engine_link/web_socket_not_connected_exception.h"
#include "services/engine_link/web_socket_service.h"
#include "state/connected_from.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/json_document.h"
#include "utils/failure_copy.h"
#include "utils/undo_copy.h"
#include "utils/provider_registry.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/theme/theme_icon.h"

#include <QColor>
#include <QIcon>

namespace {

constexpr int kButtonPx = 32;
constexpr int kIconPx = 20;
constexpr std::chrono::milliseconds kUndoTimeout{120'000};
constexpr double kBusyOpacity = 0.4;
const QString kLabel = QStringLiteral("Undo last edit");

}  // namespace

UndoPendingEditsButton::UndoPendingEditsButton(const ProviderRegistry& providers, QWidget* parent)
    : QToolButton(parent)
    , _providers(providers)
    , _link(providers.find<WebSocketService>())
{
    setObjectName(kKey);
    setAutoRaise(true);
    setFixedSize(kButtonPx, kButtonPx);
    setIconSize(QSize(kIconPx, kIconPx));
    setAccessibleName(kLabel);
    setToolTip(kLabel);
    setBusy(false);
    connect(this, &QToolButton::clicked, this, [this] {
        if (!_busy)
            startDetached(undo(), QStringLiteral("mix"), QStringLiteral("the undo of the last edit"));
    });
}

void UndoPendingEditsButton::setBusy(bool busy)
{
    _busy = busy;
    QColor color(Qt::white);
    if (busy)
        color.setAlphaF(kBusyOpacity);
    setIcon(themeIcon(ThemeIcon::undo, color));
}

QCoro::Task<> UndoPendingEditsButton::undo()
{
    QPointer<UndoPendingEditsButton> self(this);
    const QPointer<WebSocketService> link = _link;
    setBusy(true);
    OrderedJson frame = OrderedJson::object();
    frame["action"] = "undo_last_edit";
    std::optional<EngineFrame> reply;
    std::exception_ptr failure;
    try {
        if (!link)
            throw WebSocketNotConnectedException();
        QCoro::Task<EngineFrame> request = link->sendRequest(std::move(frame), kUndoTimeout);
        reply = co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    setBusy(false);
    if (failure) {
        AppLog::w(QStringLiteral("mix"), QStringLiteral("undo_last_edit failed"), exceptionText(failure));
        const bool connected = FailureCopy::connectedFrom(_providers, [link] { return link && link->isConnected(); });
        showMessage(FailureCopy::userMessageFor(failure, QStringLiteral("undo that edit"), connected));
        co_return;
    }
    // The sentence reads the reply as a whole JSON value.
    const JsonDocument document = JsonDocument::parse(reply->toJsonText().toStdString());
    showMessage(UndoCopy::undoLastEditMessage(document.root()));
}

void UndoPendingEditsButton::showMessage(const QString& message)
{
    OverlayHost* overlay = OverlayHost::of(this);
    if (!overlay)
        return;
    overlay->removeCurrentSnackBar();
    SnackBar snackBar;
    snackBar.message = message;
    snackBar.durationMs = kMessageMs;
    overlay->showSnackBar(std::move(snackBar));
}
