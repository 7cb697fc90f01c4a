/*
 * Mirrors the guest session in two labels, the kind of connection and a note for those who chose
 * to be a guest. refresh() runs once at construction and then on each change of the session, and
 * sets both labels from scratch. Without a session the badge stays hidden.
 */
#include "widgets/guests/host_provenance_badge.h"

#include "constants/palette.h"
#include "state/guest_session_store.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QLabel>
#include <QVBoxLayout>

HostProvenanceBadge::HostProvenanceBadge(GuestSessionStore* session, QWidget* parent)
    : QWidget(parent)
    , _session(session)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    _label = new QLabel(this);
    _label->setObjectName(kLabelKey);
    _label->setFont(TypeScale::appFont(TypeScale::kBodyPx));
    column->addWidget(_label);
    _guestByChoice =
        new QLabel(QStringLiteral("You continued as a guest instead of using this device as a host remote."), this);
    _guestByChoice->setObjectName(kGuestByChoiceKey);
    _guestByChoice->setWordWrap(true);
    _guestByChoice->setFont(TypeScale::appFont(TypeScale::kCaptionPx));
    ThemeRoles::setTextColor(_guestByChoice, Palette::kSecondaryText);
    column->addWidget(_guestByChoice);
    if (_session)
        connect(_session, &GuestSessionStore::changed, this, &HostProvenanceBadge::refresh);
    refresh();
}

void HostProvenanceBadge::refresh()
{
    // Two cases give no label: the session is not joined, or it is joined but has no label to
    // offer.
    const std::optional<QString> label =
        _session && _session->phase() == GuestJoinPhase::joined ? _session->provenanceLabel() : std::nullopt;
    setVisible(label.has_value());
    _label->setText(label.value_or(QString()));
    // A label can only have come from a live session, so testing it first also guards the
    // dereference.
    _guestByChoice->setVisible(label && _session->continuedAsGuest());
}
