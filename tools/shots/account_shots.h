#pragma once

class ShotSession;

// The account gate (first-run choice, the unreadable-keyring notice and the
// sign-in from a phone) and the notice of a sign-out the user did not ask for.
bool takeAccountShots(ShotSession& session);
