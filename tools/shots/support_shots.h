#pragma once

class ShotSession;

// The failure snack bar, its details dialog and the support rows of the
// settings; answers false when a picture could not be taken.
bool takeSupportShots(ShotSession& session);
