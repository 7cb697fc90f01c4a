#pragma once

#include "widgets/setlist/setlist_export_sheet.h"
#include "widgets/support/support_row.h"

#include <QCoroFwd>

class SavedMixRequests;

// "Export setlist" in the settings' "Save and send" section: asks the engine
// to write the setlist and shows it in the "Setlist saved" sheet, or what
// went wrong. Only the host sees it; a press while exporting does nothing.
class ExportSetlistRow final : public SupportRow {
    Q_OBJECT

public:
    static inline const QString kButtonKey = QStringLiteral("export-setlist");
    static inline const QString kFailedKey = QStringLiteral("export-setlist-failed");

    ExportSetlistRow(SupportServices& services, SavedMixRequests& requests, SetlistExportSheet::Services sheet = {},
                     QWidget* parent = nullptr);

protected:
    void press() override;

private:
    QCoro::Task<void> exportSetlist();

    SavedMixRequests& _requests;
    SetlistExportSheet::Services _sheet;
};
