/*
 * Shows the role chooser with a callback that ignores the choice, and saves it before and after a
 * click on its button for more options.
 */
#include "arrival_shots.h"

#include "shot_session.h"
#include "widgets/arrival/arrival_chooser_page.h"

#include <QPushButton>

bool takeArrivalShots(ShotSession& session)
{
    auto* chooser = new ArrivalChooserPage([](ArrivalRole) {});
    session.showPage(chooser);
    ShotSession::settle();
    bool saved = session.save(QStringLiteral("arrival_chooser"));
    if (auto* more = chooser->findChild<QPushButton*>(QStringLiteral("arrival-more")))
        more->click();
    ShotSession::settle();
    saved &= session.save(QStringLiteral("arrival_chooser_more"));
    return saved;
}
