#pragma once

class ShotSession;

// The home tab's page on its own: the first-run layout, a live mix with the
// "More" drawer open, and the settings open in the status header, first and
// once more after closing them; false when a picture could not be taken.
bool takeHomePageShots(ShotSession& session);
