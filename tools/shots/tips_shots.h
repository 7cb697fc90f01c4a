#pragma once

class ShotSession;

// The mix notices (a dropout toast, a refused tap, the amber overlay-loss
// line) and the tip flyout below and above its anchor; answers false when a
// picture could not be taken.
bool takeTipShots(ShotSession& session);
