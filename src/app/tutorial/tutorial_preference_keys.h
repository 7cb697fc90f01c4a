#pragma once

#include <QString>

// Where the tips keep what this installation has seen and done.
namespace TutorialPreferenceKeys {
inline const QString kTipsEnabled = QStringLiteral("tutorial_tips_enabled");
inline const QString kSessionCount = QStringLiteral("tutorial_session_count");
}  // namespace TutorialPreferenceKeys

// How often the user made `gesture`: "tutorial_gesture_" + gesture + "_count".
[[nodiscard]] inline QString tutorialGestureCountKey(const QString& gesture)
{
    return QStringLiteral("tutorial_gesture_") + gesture + QStringLiteral("_count");
}
