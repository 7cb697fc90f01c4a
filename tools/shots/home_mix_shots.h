#pragma once

class ShotSession;

// The home's current-mix card with its mix source card, theme editor and
// generation readout, the mix source picker, and the setlist export sheet;
// answers false when a picture could not be taken.
bool takeHomeMixShots(ShotSession& session);
