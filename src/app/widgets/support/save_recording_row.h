#pragma once

#include "widgets/support/support_row.h"
#include <QCoroFwd>

// Asks the engine to save the last minute of the mix's audio.
class SaveRecordingRow final : public SupportRow {
    Q_OBJECT

public:
    static inline const QString kFailedKey = QStringLiteral("save_recording_failed_snackbar");

    explicit SaveRecordingRow(SupportServices& services, QWidget* parent = nullptr);

protected:
    void press() override;

private:
    QCoro::Task<void> save();
};
