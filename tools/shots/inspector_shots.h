#pragma once

class ShotSession;

// The mix inspector beside a stand-in timeline: the rail of a wide window
// with a vocal run and with a main part whose regeneration finished, and the
// sheet of a narrower window with the same vocal run; answers false when a
// picture could not be taken.
bool takeInspectorShots(ShotSession& session);
