#include "widgets/saved_mixes/mix_switcher.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "platform/clock.h"
#include "services/saved_mixes/saved_mix_requests.h"
#include "services/engine_link/web_socket_not_connected_exception.h"
#include "services/engine_link/web_socket_service.h"
#include "state/mix_library_store.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/failure_copy.h"
#include "utils/provider_registry.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/saved_mixes/mix_library_panel.h"
#include "widgets/saved_mixes/mix_switcher_sheet.h"

#include <QSet>

#include <functional>
#include <QCoroTask>

namespace MixSwitcher {

namespace {

const QString kMixLibraryTag = QStringLiteral("mixLibrary");

void showSnack(const QPointer<OverlayHost>& messenger, const QString& message, const QString& key, bool failure,
               qint64 durationMs = SnackBar::kDefaultDurationMs)
{
    if (!messenger)
        return;
    SnackBar snackBar{.message = message, .key = key, .durationMs = durationMs, .action = std::nullopt};
    if (failure)
        snackBar.background = Palette::kFailureSnackBar;
    messenger->showSnackBar(std::move(snackBar));
}

QCoro::Task<> refreshMixes(QPointer<MixLibraryStore> mixes)
{
    if (!mixes)
        co_return;
    QCoro::Task<> refresh = mixes->refresh();
    co_await std::move(refresh);
}

// One saved-mix request and its report: the failure sentence for a failed
// request, the refusal sentence for a refused one, else `success` of the
// reply; then the saved mixes are refreshed.
struct Report {
    QString action;     // the request's name, in log lines
    QString inWords;    // "rename the mix"
    QString fallback;
    QString okKey;
    QString errorKey;
    std::function<QString(const EngineFrame& reply)> success;
};

QCoro::Task<> runReported(QPointer<OverlayHost> messenger, Services services, Report report,
                          std::function<QCoro::Task<EngineFrame>(SavedMixRequests&)> send)
{
    const bool connected = services.connected();
    std::optional<EngineFrame> reply;
    std::exception_ptr failure;
    try {
        if (!services.requests || !services.link)
            throw WebSocketNotConnectedException();
        QCoro::Task<EngineFrame> request = send(*services.requests);
        reply.emplace(co_await std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        AppLog::w(kMixLibraryTag, report.action + QStringLiteral(" failed"), exceptionText(failure));
        showSnack(messenger, FailureCopy::userMessageFor(failure, report.inWords, connected), report.errorKey, true);
    } else if (reply->text("status") == QStringLiteral("error")) {
        showSnack(messenger, mixLibraryRefusalMessage(report.action, *reply, report.fallback), report.errorKey, true);
    } else {
        showSnack(messenger, report.success(*reply), report.okKey, false, kOkMs);
    }
    QCoro::Task<> refresh = refreshMixes(services.mixes);
    co_await std::move(refresh);
}

}  // namespace

Services Services::from(const ProviderRegistry& providers)
{
    return Services{
        .link = providers.find<WebSocketService>(),
        .requests = providers.find<SavedMixRequests>(),
        .mixes = providers.find<MixLibraryStore>(),
        .mix = providers.find<MixStore>(),
        .clock = nullptr,
    };
}

bool Services::connected() const
{
    if (mix)
        return mix->isConnected();
    return link && link->isConnected();
}

QString nextDefaultMixName(const QList<SavedMix>& mixes)
{
    QSet<QString> names;
    for (const SavedMix& mix : mixes)
        names.insert(mix.name);
    for (qint64 number = 1;; ++number) {
        const QString name = ProductCopy::homeMixDefaultName(QString::number(number));
        if (!names.contains(name))
            return name;
    }
}

QString mixLibraryRefusalMessage(const QString& action, const EngineFrame& reply, const QString& fallback)
{
    const std::optional<QString> code = reply.text("code");
    const std::optional<QString> message = reply.text("message");
    AppLog::w(kMixLibraryTag, action + QStringLiteral(" refused: code=") + code.value_or(QString()),
              message ? AppLogDetail(*message) : AppLogDetail());
    if (!code) {
        if (message && !message->isEmpty())
            return *message;
        return fallback;
    }
    if (*code == QStringLiteral("mix_name_taken"))
        return QStringLiteral("There's already a mix with that name. Choose another name.");
    if (*code == QStringLiteral("mix_name_invalid") && action == QStringLiteral("rename_mix"))
        return QStringLiteral("That name can't be used for a mix. Try a different name.");
    if (*code == QStringLiteral("mix_not_found"))
        return QStringLiteral("Couldn't find a saved mix with that name.");
    if (*code == QStringLiteral("mix_is_open"))
        return QStringLiteral("Can't delete the mix that's open. Open a different mix first.");
    return fallback;
}

OverlayDialog* openMixSwitcher(QWidget* context, Services services)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host || !services.mixes)
        return nullptr;
    const QPointer<OverlayHost> messenger(host);
    const auto inputsNow = [services] {
        const QList<SavedMix> saved = services.mixes ? services.mixes->mixes() : QList<SavedMix>();
        return MixLibraryPanel::Inputs{
            .currentMixName = services.mix ? services.mix->mixName() : std::nullopt,
            .savedMixes = saved,
            .suggestedName = nextDefaultMixName(saved),
        };
    };
    auto sheet = std::make_shared<QPointer<OverlayDialog>>();
    MixLibraryPanel::Actions actions{
        .onNewMix =
            [sheet, messenger, services](const QString& name) {
                if (*sheet)
                    (*sheet)->close();
                startDetached(newMix(messenger, services, name), kMixLibraryTag, QStringLiteral("new_mix"));
            },
        .onLoad =
            [sheet, services](const QString& name) {
                if (*sheet)
                    (*sheet)->close();
                startDetached(loadMix(services, name), kMixLibraryTag, QStringLiteral("load_mix"));
            },
        .onRename =
            [messenger, services](const QString& name, const QString& newName) {
                startDetached(renameMix(messenger, services, name, newName), kMixLibraryTag, QStringLiteral("rename_mix"));
            },
        .onDelete =
            [messenger, services](const QString& name) {
                startDetached(deleteMix(messenger, services, name), kMixLibraryTag, QStringLiteral("delete_mix"));
            },
        .onDuplicate =
            [messenger, services](const QString& name) {
                startDetached(duplicateMix(messenger, services, name), kMixLibraryTag, QStringLiteral("duplicate_mix"));
            },
    };
    const Clock& clock = services.clock ? *services.clock : Clock::system();
    auto* panel = new MixLibraryPanel(inputsNow(), std::move(actions), clock);
    OverlayDialog* dialog = MixSwitcherSheet::show(*host, panel);
    *sheet = dialog;
    const QPointer<MixLibraryPanel> shown(panel);
    const auto update = [shown, inputsNow] {
        if (shown)
            shown->setInputs(inputsNow());
    };
    QObject::connect(services.mixes, &MixLibraryStore::changed, dialog, update);
    if (services.mix)
        QObject::connect(services.mix, &MixStore::changed, dialog, update);
    return dialog;
}

QCoro::Task<> newMix(QPointer<OverlayHost> messenger, Services services, QString name)
{
    const QString trimmed = name.trimmed();
    const bool sent = services.link && services.link->gestures().requestNewMix(trimmed);
    const QString mix = trimmed.isEmpty() ? QStringLiteral("a new mix") : QStringLiteral("\"") + trimmed + QStringLiteral("\"");
    if (sent)
        showSnack(messenger, ProductCopy::homeNewMixStarting(mix), kNewMixOk, false, kOkMs);
    else
        showSnack(messenger, ProductCopy::homeNewMixNotConnected(mix), kNewMixError, true);
    QCoro::Task<> refresh = refreshMixes(services.mixes);
    co_await std::move(refresh);
}

QCoro::Task<> loadMix(Services services, QString name)
{
    if (!services.requests || !services.link)
        co_return;
    try {
        QCoro::Task<EngineFrame> request = services.requests->requestLoadMix(name);
        co_await std::move(request);
    } catch (...) {
        // Opening a mix reports nothing: the live mix shows what happened.
    }
}

QCoro::Task<> renameMix(QPointer<OverlayHost> messenger, Services services, QString name, QString newName)
{
    Report report{
        .action = QStringLiteral("rename_mix"),
        .inWords = QStringLiteral("rename the mix"),
        .fallback = QStringLiteral("Couldn't rename the mix. Try again."),
        .okKey = kRenameOk,
        .errorKey = kRenameError,
        .success = [newName](const EngineFrame&) { return ProductCopy::homeMixRenamed(newName); },
    };
    std::function<QCoro::Task<EngineFrame>(SavedMixRequests&)> send = [name, newName](SavedMixRequests& requests) {
        return requests.requestRenameMix(name, newName);
    };
    QCoro::Task<> run = runReported(messenger, services, std::move(report), std::move(send));
    co_await std::move(run);
}

QCoro::Task<> duplicateMix(QPointer<OverlayHost> messenger, Services services, QString name)
{
    Report report{
        .action = QStringLiteral("duplicate_mix"),
        .inWords = QStringLiteral("duplicate the mix"),
        .fallback = QStringLiteral("Couldn't duplicate the mix. Try again."),
        .okKey = kDuplicateOk,
        .errorKey = kDuplicateError,
        .success = [](const EngineFrame& reply) { return ProductCopy::homeMixDuplicated(reply.text("name").value_or(QString())); },
    };
    std::function<QCoro::Task<EngineFrame>(SavedMixRequests&)> send = [name](SavedMixRequests& requests) {
        return requests.requestDuplicateMix(name);
    };
    QCoro::Task<> run = runReported(messenger, services, std::move(report), std::move(send));
    co_await std::move(run);
}

QCoro::Task<> deleteMix(QPointer<OverlayHost> messenger, Services services, QString name)
{
    Report report{
        .action = QStringLiteral("delete_mix"),
        .inWords = QStringLiteral("delete the mix"),
        .fallback = QStringLiteral("Couldn't delete the mix. Try again."),
        .okKey = kDeleteOk,
        .errorKey = kDeleteError,
        .success = [name](const EngineFrame&) { return ProductCopy::homeMixDeleted(name); },
    };
    std::function<QCoro::Task<EngineFrame>(SavedMixRequests&)> send = [name](SavedMixRequests& requests) {
        return requests.requestDeleteMix(name);
    };
    QCoro::Task<> run = runReported(messenger, services, std::move(report), std::move(send));
    co_await std::move(run);
}

}  // namespace MixSwitcher
