#pragma once

// Where the application stands towards the person using it.
enum class AppLifecycleState {
    resumed,   // in front and taking input, or just woken from sleep
    inactive,  // visible without focus
    hidden,    // minimised or on another desktop
    paused,    // suspended by the system
};
