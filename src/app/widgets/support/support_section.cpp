/*
 * Builds a column of heading, caption and support rows, and passes isHost() to setShownInLayout to
 * decide whether the section shows. A reference code reported by the send row goes through a
 * callback into _lastReference and on to the feedback row. refresh() runs once at the end of
 * construction, since the signal tells only of later changes, and again on each connectionChanged.
 */
#include "widgets/support/support_section.h"

#include "services/support/support_services.h"
#include "state/mix_store.h"
#include "widgets/setlist/export_setlist_row.h"
#include "widgets/shown_in_layout.h"
#include "widgets/support/feedback_row.h"
#include "widgets/support/save_diagnostics_row.h"
#include "widgets/support/save_recording_row.h"
#include "widgets/support/send_diagnostics_row.h"
#include "widgets/theme/theme_roles.h"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

SupportSection::SupportSection(SupportServices& services, QWidget* parent, SavedMixRequests* setlist,
                               SetlistExportSheet::Services setlistSheet)
    : QWidget(parent)
    , _services(services)
{
    setObjectName(kObjectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* heading = new QLabel(QStringLiteral("Save and send"), this);
    heading->setTextFormat(Qt::PlainText);
    ThemeRoles::makeTitle(heading);
    column->addWidget(heading);
    auto* caption = new QLabel(QStringLiteral("Save the last minute of audio, export the setlist, or send diagnostics and feedback."), this);
    caption->setTextFormat(Qt::PlainText);
    ThemeRoles::makeCaption(caption);
    column->addWidget(caption);

    column->addWidget(new SaveRecordingRow(services, this));
    if (setlist)
        column->addWidget(new ExportSetlistRow(services, *setlist, std::move(setlistSheet), this));
    column->addWidget(new SaveDiagnosticsRow(services, this));
    // The callback reads _feedback when it runs, not when it is created, so this row can be built
    // before the feedback row. It must not be called until the assignment below has been made.
    column->addWidget(new SendDiagnosticsRow(services, [this](const QString& ref) {
        _lastReference = ref;
        _feedback->setReferenceCode(ref);
    }, this));
    _feedback = new FeedbackRow(services, std::nullopt, this);
    column->addWidget(_feedback);
    column->addStretch(1);

    connect(&services.mixStore(), &MixStore::connectionChanged, this, &SupportSection::refresh);
    refresh();
}

void SupportSection::refresh()
{
    setShownInLayout(this, _services.isHost());
}
