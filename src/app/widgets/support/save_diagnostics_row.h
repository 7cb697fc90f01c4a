#pragma once

#include "widgets/support/support_row.h"
#include <QCoroFwd>

// Writes a diagnostics archive into the user's downloads folder (the
// documents folder when the platform names no downloads folder).
class SaveDiagnosticsRow final : public SupportRow {
    Q_OBJECT

public:
    static inline const QString kButtonKey = QStringLiteral("save_diagnostics_button");
    static inline const QString kFailedKey = QStringLiteral("save_diagnostics_failed_snackbar");

    explicit SaveDiagnosticsRow(SupportServices& services, QWidget* parent = nullptr);

protected:
    void press() override;

private:
    QCoro::Task<void> save();
};
