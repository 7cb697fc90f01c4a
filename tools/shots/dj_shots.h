#pragma once

class ShotSession;

// The DJ controls expanded over a page with the status banners at their
// tops, and the now-playing strip with album art from the test engine;
// answers false when a picture could not be taken.
bool takeDjShots(ShotSession& session);
