#pragma once

class ShotSession;

// The host's engine setting rows, host controls and song preparation
// sections, each alone against the demo engine; false when a picture could
// not be taken.
bool takeSettingsShots(ShotSession& session);
