#pragma once

class ShotSession;

// The role chooser of a first start, with fewer and with more options;
// answers false when a picture could not be taken.
bool takeArrivalShots(ShotSession& session);
