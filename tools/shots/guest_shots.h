#pragma once

class ShotSession;

// The host's guest access section alone against the demo engine, the guest
// card, and the device approval page at its prompt; false when a picture
// could not be taken.
bool takeGuestShots(ShotSession& session);
