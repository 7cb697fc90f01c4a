#pragma once

class ShotSession;

// The first-run wizard's folder, scanning and preparing screens, each from a
// snapshot of a scan under way; answers false when a picture could not be
// taken.
bool takeOnboardingShots(ShotSession& session);
