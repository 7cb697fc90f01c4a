#pragma once

class ShotSession;

// The mix launcher's row and sheets, the opening-song pickers and the mix
// switcher with three saved mixes; answers false when a picture could not
// be taken.
bool takeLauncherShots(ShotSession& session);
