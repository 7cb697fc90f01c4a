#include "widgets/setlist/export_setlist_row.h"

#include "services/engine_link/engine_frame.h"
#include "services/saved_mixes/saved_mix_requests.h"
#include "services/support/support_services.h"
#include "utils/attempt.h"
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
    const Attempt<EngineFrame> exported = co_await attempt(requests->requestExportSetlist());
    if (!self || !endWork(messenger))
        co_return;
    const std::optional<EngineFrame>& reply = exported.value;
    if (!reply) {
        showFailureSnackBar(*messenger, exported.error, kFailed, {.key = kFailedKey}, *_sheet.clipboard);
    } else if (reply->text("status") == QStringLiteral("success")) {
        SetlistExportSheet::showSaved(*messenger, SetlistExport::fromReply(*reply), _sheet);
    } else {
        SetlistExportSheet::showError(*messenger, SetlistExport::refusalDetails(*reply), *_sheet.clipboard);
    }
}
