/*
 * Shows the session's provenance label while a guest join is in the joined phase, and takes itself
 * out of view in every other case, re-evaluating on each change of the session.
 */
#include "widgets/account/host_provenance_badge.h"

#include "state/guest_join_phase.h"
#include "state/guest_session_store.h"
#include "widgets/shown_in_layout.h"
#include "widgets/theme/theme_roles.h"

#include <QLabel>
#include <QVBoxLayout>

HostProvenanceBadge::HostProvenanceBadge(GuestSessionStore* session, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _label(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _label->setObjectName(kLabelKey);
    _label->setTextFormat(Qt::PlainText);
    ThemeRoles::makeCaption(_label);
    column->addWidget(_label);
    if (session)
        connect(session, &GuestSessionStore::changed, this, &HostProvenanceBadge::render);
    render();
}

void HostProvenanceBadge::render()
{
    // A missing session, another phase or a session without a label all end as no value, which
    // both empties the text and hides the badge.
    const std::optional<QString> label =
        _session && _session->phase() == GuestJoinPhase::joined ? _session->provenanceLabel() : std::nullopt;
    _label->setText(label.value_or(QString()));
    setShownInLayout(this, label.has_value());
}
