/*
 * Asks the engine for a setlist export on a press and shows the result on the overlay host.
 * press() hands the coroutine to startWork(); the coroutine calls beginWork(), awaits the reply,
 * calls endWork() and then picks a sheet or a snack bar.
 */
#include "widgets/setlist/export_setlist_row.h"

#include "services/saved_mixes/saved_mix_requests.h"
#include "services/support/support_services.h"
#include "widgets/failure/failure_snack_bar.h"
#include "widgets/overlay/overlay_host.h"
#include <QCoroTask>

namespace {

const QString kFailed = QStringLiteral("Couldn't export the setlist. Try again.");

}  // namespace

ExportSetlistRow::ExportSetlistRow(SupportServices& services, SavedMixRequests& requests,
                                   SetlistExportSheet::Services sheet, QWidget* parent)
    : SupportRow(services,
                 {ThemeIcon::musicQueue, QStringLiteral("Export setlist"), QStringLiteral("Exporting…"), kButtonKey,
                  QStringLiteral("Saves a list of the songs played.")},
                 parent)
    , _requests(requests)
    , _sheet(std::move(sheet))
{
    // The caller's services may come without a clipboard, and the error branches of
    // exportSetlist() dereference it.
    if (!_sheet.clipboard)
        _sheet.clipboard = &services.clipboard();
    refresh();
}

void ExportSetlistRow::press()
{
    startWork(exportSetlist(), QStringLiteral("export setlist"));
}

QCoro::Task<> ExportSetlistRow::exportSetlist()
{
    QPointer<ExportSetlistRow> self(this);
    const QPointer<OverlayHost> messenger = beginWork();
    SavedMixRequests* requests = &_requests;
    const EngineResult<SetlistExport> exported = co_await requests->requestExportSetlist();
    // The row may be destroyed while the reply is awaited, so self is tested before endWork() or a
    // member is touched. Nothing is shown if endWork() returns false.
    if (!self || !endWork(messenger))
        co_return;
    if (exported.ok())
        SetlistExportSheet::showSaved(*messenger, *exported, _sheet);
    else if (exported.error().isRefusal())
        SetlistExportSheet::showError(*messenger, exported.error().detail(), *_sheet.clipboard);
    else
        showFailureSnackBar(*messenger, exported.error().detail(), kFailed, {.key = kFailedKey}, *_sheet.clipboard);
}
