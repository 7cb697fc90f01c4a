#pragma once

class ShotSession;

// The engine start-up page, the three offline pages and the update nudge
// banner, each built from its inputs; answers false when a picture could not
// be taken.
bool takeEnginePageShots(ShotSession& session);
