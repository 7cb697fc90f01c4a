#pragma once

class ShotSession;

// The whole settings panel for a host and for a guest, each rendered alone
// at its full height, and the open-source licence page; false when a
// picture could not be taken.
bool takeSettingsPanelShots(ShotSession& session);
