/*
 * Connects the mix panel to the stores and the request service. openMixSwitcher builds the panel
 * from a snapshot of the stores, shows it and feeds it a new snapshot when a store signals a
 * change, while the panel's callbacks start detached coroutines. Rename, duplicate and delete
 * share one path: each wraps its request so that success yields a sentence, and runReported sends
 * it, shows the outcome and refreshes the saved mixes. The coroutines take their arguments by
 * value and watch the view and stores through guarded pointers, because these can go away while a
 * reply is pending.
 */
#include "widgets/saved_mixes/mix_switcher.h"

#include "generated/product_copy.h"
#include "platform/clock.h"
#include "services/saved_mixes/saved_mix_requests.h"
#include "state/mix_library_store.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/failure_copy.h"
#include "utils/provider_registry.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/overlay/replacing_snack_bar.h"
#include "widgets/saved_mixes/mix_library_panel.h"
#include "widgets/saved_mixes/mix_switcher_sheet.h"

#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <QCoroTask>

namespace MixSwitcher {

namespace {

const QString kMixLibraryTag = QStringLiteral("mixLibrary");

// The saved mixes again, unless the view the action started from is gone.
QCoro::Task<> refreshMixes(Audience audience, QPointer<MixLibraryStore> mixes)
{
    if (!mixes || !audience.view)
        co_return;
    QCoro::Task<> refresh = mixes->refresh();
    co_await std::move(refresh);
}

// One saved-mix request and its report: the failure sentence for a failed
// request, the refusal's sentence (else `fallback`) for a refused one, else
// the sentence the request answered; then the saved mixes are refreshed.
struct Report {
    QString action;     // the request's name, in log lines
    QString inWords;    // "rename the mix"
    QString fallback;
    QString okKey;
    QString errorKey;
};

QCoro::Task<> runReported(Audience audience, Services services, Report report,
                          std::function<QCoro::Task<EngineResult<QString>>(SavedMixRequests&)> send)
{
    // Read before the request goes out, so the failure sentence is worded with the connection
    // status from the start, not the one after the wait.
    const bool connected = services.connected();
    // Stands as the result when there is no request service, so that case goes through the same
    // reporting without anything being sent.
    EngineResult<QString> done = EngineFailure::notConnected();
    if (services.requests) {
        QCoro::Task<EngineResult<QString>> request = send(*services.requests);
        done = co_await std::move(request);
    }
    // Tested before the view, so a failure that isn't a refusal is reported through the separately
    // held messenger even if the view has gone. Success and refusal show nothing in that case.
    if (!done.ok() && !done.error().isRefusal()) {
        AppLog::w(kMixLibraryTag, report.action + QStringLiteral(" failed"), done.error().detail());
        showReplacingSnackBar(audience.messenger, FailureCopy::sentenceFor(done.error(), report.inWords, connected),
                              report.errorKey, SnackBar::kDefaultDurationMs, true);
    } else if (!audience.view) {
        co_return;
    } else if (done.ok()) {
        showReplacingSnackBar(audience.messenger, *done, report.okKey, kOkMs);
    } else {
        showReplacingSnackBar(audience.messenger, done.error().sentence().value_or(report.fallback), report.errorKey,
                              SnackBar::kDefaultDurationMs, true);
    }
    QCoro::Task<> refresh = refreshMixes(audience, services.mixes);
    co_await std::move(refresh);
}

// The sentence for a duplicate named as the engine answered.
QCoro::Task<EngineResult<QString>> duplicated(QCoro::Task<EngineResult<QString>> request)
{
    const EngineResult<QString> duplicate = co_await std::move(request);
    if (!duplicate.ok())
        co_return duplicate.error();
    co_return ProductCopy::homeMixDuplicated(*duplicate);
}

// The request's result with `sentence` for its success.
QCoro::Task<EngineResult<QString>> worded(QCoro::Task<EngineResult<void>> request, QString sentence)
{
    const EngineResult<void> done = co_await std::move(request);
    if (!done.ok())
        co_return done.error();
    // The caller built this sentence before the outcome was known; on failure it is dropped and
    // the error is passed on instead.
    co_return sentence;
}

}  // namespace

Services Services::from(const ProviderRegistry& providers)
{
    return Services{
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
    return requests && requests->isConnected();
}

Audience Audience::of(QWidget* view)
{
    // The overlay is looked up now, so a late message doesn't need the view to still exist in
    // order to find it.
    return Audience{.messenger = OverlayHost::of(view), .view = view};
}

QString nextDefaultMixName(const QList<SavedMix>& mixes)
{
    // The anchors and the capital M mean that "mix 3" and "Mix 3 copy" take no number.
    static const QRegularExpression defaultName(QStringLiteral("^Mix ([0-9]+)$"));
    QSet<qint64> taken;
    for (const SavedMix& mix : mixes) {
        const QRegularExpressionMatch match = defaultName.match(mix.name);
        if (!match.hasMatch())
            continue;
        bool readable = false;
        const qint64 number = match.captured(1).toLongLong(&readable);
        if (readable)
            taken.insert(number);
    }
    // With "Mix 1", "Mix 02" and "Mix 4" the set holds 1, 2 and 4, so the search stops at 3. An
    // empty list gives 1.
    qint64 next = 1;
    while (taken.contains(next))
        ++next;
    return ProductCopy::homeMixDefaultName(QString::number(next));
}

OverlayDialog* openMixSwitcher(QWidget* context, Services services)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host || !services.mixes)
        return nullptr;
    const Audience audience = Audience::of(context);
    // Reads the stores anew on each call, for the first display and for later updates. A store
    // that has gone away gives an empty list or no open mix.
    const auto inputsNow = [services] {
        const QList<SavedMix> saved = services.mixes ? services.mixes->mixes() : QList<SavedMix>();
        return MixLibraryPanel::Inputs{
            .currentMixName = services.mix ? services.mix->mixName() : std::nullopt,
            .savedMixes = saved,
            .suggestedName = nextDefaultMixName(saved),
        };
    };
    // The callbacks are built before the dialog exists, so they share this slot, which is filled
    // once the sheet is shown. The guarded pointer inside turns null if the dialog is destroyed,
    // and the callbacks then skip the close.
    auto sheet = std::make_shared<QPointer<OverlayDialog>>();
    MixLibraryPanel::Actions actions{
        .onNewMix =
            [sheet, audience, services](const QString& name) {
                // New mix and open close the sheet before starting their request; rename, delete
                // and duplicate leave it open, where store changes update its rows.
                if (*sheet)
                    (*sheet)->close();
                startDetached(newMix(audience, services, name), kMixLibraryTag, QStringLiteral("new_mix"));
            },
        .onLoad =
            [sheet, services](const QString& name) {
                if (*sheet)
                    (*sheet)->close();
                startDetached(loadMix(services, name), kMixLibraryTag, QStringLiteral("load_mix"));
            },
        .onRename =
            [audience, services](const QString& name, const QString& newName) {
                startDetached(renameMix(audience, services, name, newName), kMixLibraryTag, QStringLiteral("rename_mix"));
            },
        .onDelete =
            [audience, services](const QString& name) {
                startDetached(deleteMix(audience, services, name), kMixLibraryTag, QStringLiteral("delete_mix"));
            },
        .onDuplicate =
            [audience, services](const QString& name) {
                startDetached(duplicateMix(audience, services, name), kMixLibraryTag, QStringLiteral("duplicate_mix"));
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
    // With the dialog as context, Qt drops these connections when it is destroyed; `shown` covers
    // a panel that goes earlier.
    QObject::connect(services.mixes, &MixLibraryStore::changed, dialog, update);
    if (services.mix)
        QObject::connect(services.mix, &MixStore::contentChanged, dialog, update);
    return dialog;
}

QCoro::Task<> newMix(Audience audience, Services services, QString name)
{
    const QString trimmed = name.trimmed();
    // This request answers at once with a bool instead of a task to await, so the message says
    // only that the mix is starting. A missing service counts as not sent.
    const bool sent = services.requests && services.requests->requestNewMix(trimmed);
    // The name " Jam " is sent as Jam and quoted in the message; a blank one is sent empty and
    // called "a new mix".
    const QString mix = trimmed.isEmpty() ? QStringLiteral("a new mix") : QStringLiteral("\"") + trimmed + QStringLiteral("\"");
    if (sent)
        showReplacingSnackBar(audience.messenger, ProductCopy::homeNewMixStarting(mix), kNewMixOk, kOkMs);
    else
        showReplacingSnackBar(audience.messenger, ProductCopy::homeNewMixNotConnected(mix), kNewMixError,
                              SnackBar::kDefaultDurationMs, true);
    QCoro::Task<> refresh = refreshMixes(audience, services.mixes);
    co_await std::move(refresh);
}

QCoro::Task<> loadMix(Services services, QString name)
{
    if (!services.requests)
        co_return;
    // Awaiting keeps this coroutine, and with it `name`, alive until the reply has come; the
    // result is then dropped.
    QCoro::Task<EngineResult<void>> request = services.requests->requestLoadMix(name);
    (void)co_await std::move(request);
}

QCoro::Task<> renameMix(Audience audience, Services services, QString name, QString newName)
{
    Report report{
        .action = QStringLiteral("rename_mix"),
        .inWords = QStringLiteral("rename the mix"),
        .fallback = QStringLiteral("Couldn't rename the mix. Try again."),
        .okKey = kRenameOk,
        .errorKey = kRenameError,
    };
    // The lambda runs inside runReported, not here, so it holds copies of both names. The success
    // sentence is prepared along with the request and used only if the rename succeeds.
    std::function<QCoro::Task<EngineResult<QString>>(SavedMixRequests&)> send = [name, newName](SavedMixRequests& requests) {
        return worded(requests.requestRenameMix(name, newName), ProductCopy::homeMixRenamed(newName));
    };
    QCoro::Task<> run = runReported(audience, services, std::move(report), std::move(send));
    co_await std::move(run);
}

QCoro::Task<> duplicateMix(Audience audience, Services services, QString name)
{
    Report report{
        .action = QStringLiteral("duplicate_mix"),
        .inWords = QStringLiteral("duplicate the mix"),
        .fallback = QStringLiteral("Couldn't duplicate the mix. Try again."),
        .okKey = kDuplicateOk,
        .errorKey = kDuplicateError,
    };
    std::function<QCoro::Task<EngineResult<QString>>(SavedMixRequests&)> send = [name](SavedMixRequests& requests) {
        // Unlike for rename and delete, the sentence can't be prepared here, because the copy's
        // name is known only from the reply.
        return duplicated(requests.requestDuplicateMix(name));
    };
    QCoro::Task<> run = runReported(audience, services, std::move(report), std::move(send));
    co_await std::move(run);
}

QCoro::Task<> deleteMix(Audience audience, Services services, QString name)
{
    Report report{
        .action = QStringLiteral("delete_mix"),
        .inWords = QStringLiteral("delete the mix"),
        .fallback = QStringLiteral("Couldn't delete the mix. Try again."),
        .okKey = kDeleteOk,
        .errorKey = kDeleteError,
    };
    std::function<QCoro::Task<EngineResult<QString>>(SavedMixRequests&)> send = [name](SavedMixRequests& requests) {
        // A delete answers without a value, so worded supplies the success sentence, built from
        // the captured name.
        return worded(requests.requestDeleteMix(name), ProductCopy::homeMixDeleted(name));
    };
    QCoro::Task<> run = runReported(audience, services, std::move(report), std::move(send));
    co_await std::move(run);
}

}  // namespace MixSwitcher
