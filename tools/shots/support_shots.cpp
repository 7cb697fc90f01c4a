/*
 * Photographs the support rows at rest, then works through them: the save button brings up a
 * failure snack bar, whose details button opens a dialog, and once that is closed the send button
 * brings up a reference snack bar. A widget that does not appear ends the run at once, while a
 * picture that cannot be written only makes the final answer false.
 */
#include "support_shots.h"

#include "shot_session.h"
#include "shot_steps.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/support/save_recording_row.h"
#include "widgets/support/send_diagnostics_row.h"
#include "widgets/support/support_section.h"

#include <QLabel>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

// A settings-like page holding the support section.
QWidget* supportPage(ShotSession& session)
{
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(48, 40, 48, 40);
    auto* section = new SupportSection(session.support(), page);
    section->setMaximumWidth(720);
    column->addWidget(section);
    return page;
}

}  // namespace

bool takeSupportShots(ShotSession& session)
{
    QWidget* page = supportPage(session);
    session.showPage(page);
    OverlayHost* overlay = session.root().overlayHost();
    bool saved = session.save(QStringLiteral("support-rows"));

    // The demo engine has no audio output: saving a recording fails with details.
    page->findChild<SaveRecordingRow*>()->button()->click();
    // The click may return before the outcome is known, so events run until the snack bar is
    // found, for at most the default ten seconds.
    if (!ShotSession::waitUntil([&] { return overlay->findChild<QWidget*>(SaveRecordingRow::kFailedKey) != nullptr; }))
        return ShotSteps::fail("no failure snack bar after Save recording");
    // Unlike &&, this still takes the picture when an earlier one could not be saved.
    saved &= session.save(QStringLiteral("failure-snackbar"));

    overlay->findChild<QPushButton*>(QStringLiteral("failure_snackbar_details"))->click();
    if (!overlay->topDialog())
        return ShotSteps::fail("no details dialog after Details");
    saved &= session.save(QStringLiteral("failure-details-dialog"));
    // The last picture is of the rows again, so the dialog has to go first.
    overlay->topDialog()->close();

    page->findChild<QPushButton*>(SendDiagnosticsRow::kButtonKey)->click();
    if (!ShotSession::waitUntil([&] { return overlay->findChild<QWidget*>(QStringLiteral("diagnostics_ref_snackbar")) != nullptr; }))
        return ShotSteps::fail("no reference snack bar after Send diagnostics");
    saved &= session.save(QStringLiteral("support-rows-after-send"));
    return saved;
}
