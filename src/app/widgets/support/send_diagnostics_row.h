#pragma once

#include "widgets/support/support_row.h"

#include <functional>
#include <optional>
#include <QCoroFwd>

class QLabel;
class QToolButton;

// Builds an archive, has the engine upload it and keeps the reference code
// it gives back. Shown to a host whose engine runs on this computer, since
// the engine receives the archive by its path here. Keeps its own busy flag
// and does not wait for, or block, other diagnostics uploads.
class SendDiagnosticsRow final : public SupportRow {
    Q_OBJECT

public:
    static inline const QString kButtonKey = QStringLiteral("send_diagnostics_button");
    static inline const QString kFailedKey = QStringLiteral("send_diagnostics_failed_snackbar");
    static inline const QString kLastRefKey = QStringLiteral("last_diagnostic_ref");
    static inline const QString kCopyRefKey = QStringLiteral("copy_diagnostic_ref");

    using ReferenceSink = std::function<void(const QString& ref)>;

    // `onReference` receives every new reference code.
    SendDiagnosticsRow(SupportServices& services, ReferenceSink onReference, QWidget* parent = nullptr);

    [[nodiscard]] const std::optional<QString>& lastReference() const { return _lastReference; }

protected:
    void press() override;
    [[nodiscard]] bool shouldShow() const override;

private:
    QCoro::Task<void> send();
    void showReference();

    ReferenceSink _onReference;
    std::optional<QString> _lastReference;
    QWidget* _referenceLine;
    QLabel* _referenceLabel;
    QToolButton* _copyReference;
};
