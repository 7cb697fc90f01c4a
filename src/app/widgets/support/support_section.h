#pragma once

#include "widgets/setlist/setlist_export_sheet.h"

#include <QWidget>

#include <optional>

class FeedbackRow;
class SavedMixRequests;
class SendDiagnosticsRow;
class SupportServices;

// The "Save and send" section of the settings, for the host only: save
// recording, save diagnostics, send diagnostics and feedback. The reference
// code of the last diagnostics sent is offered to the feedback note, for as
// long as the section lives.
class SupportSection final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kObjectName = QStringLiteral("save_and_send_section");

    // With `setlist` the section also offers the setlist export.
    explicit SupportSection(SupportServices& services, QWidget* parent = nullptr, SavedMixRequests* setlist = nullptr,
                            SetlistExportSheet::Services setlistSheet = {});

    [[nodiscard]] const std::optional<QString>& lastReference() const { return _lastReference; }

private:
    void refresh();

    SupportServices& _services;
    std::optional<QString> _lastReference;
    FeedbackRow* _feedback;
};
