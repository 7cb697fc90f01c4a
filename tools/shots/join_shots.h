#pragma once

class ShotSession;

// The join screens (entry, working, a failure), the host picker and the
// waiting room; answers false when a picture could not be taken.
bool takeJoinShots(ShotSession& session);
