#pragma once

#include "models/onboarding/scan_stage.h"

#include <QWidget>

class Clipboard;
class QPushButton;
class RetryRow;
struct ScanProgressState;

// A scan that failed: the lookup service out of reach (`cloudError`), the
// lookup access refused (`configError`, which a retry cannot mend), or any
// other failure (`error`), each with what to do next.
class ScanFailureScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kConfigDetailKey = QStringLiteral("onboarding-config-error-detail");
    static inline const QString kCopyDetailsKey = QStringLiteral("onboarding-copy-details");
    static inline const QString kErrorDetailsKey = QStringLiteral("onboarding-scan-error-details");

    // `detailsCopied`: the details were copied earlier in this wizard.
    ScanFailureScreen(ScanStage stage, const ScanProgressState& state, Clipboard& clipboard, bool detailsCopied,
                      QWidget* parent = nullptr);

    // "Try again" needs a folder to scan again.
    void setRetryAvailable(bool available);

    [[nodiscard]] static QString errorHeading(const ScanProgressState& state);
    [[nodiscard]] static QString errorBody(const ScanProgressState& state);

signals:
    void retryPressed();
    void skipPressed();
    // The details went onto the clipboard.
    void detailsCopied();

private:
    void buildCloudError();
    void buildConfigError(const ScanProgressState& state, bool copied);
    void buildError(const ScanProgressState& state);
    void addRetryRow();
    void addSkipHatch();
    void copyDetails();
    void showCopied();

    Clipboard& _clipboard;
    QString _details;
    RetryRow* _retry = nullptr;
    QPushButton* _copy = nullptr;
};
