#pragma once

#include "models/engine/update_check_result.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

// The update nudge: a newer release ("Get update" when an action is given)
// and the engine's notice, or the notice alone; nothing when there is
// neither. It holds no state of its own: the owner builds it again from the
// store whenever that changes.
class VersionNudgeBanner final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kBannerKey = QStringLiteral("version_nudge_banner");
    static inline const QString kTextKey = QStringLiteral("version_nudge_text");
    static inline const QString kNoticeKey = QStringLiteral("version_nudge_notice");
    static inline const QString kGetUpdateKey = QStringLiteral("version_nudge_get");
    static inline const QString kDismissKey = QStringLiteral("version_nudge_dismiss");
    // The icon's accessible name tells which of the two it shows.
    static inline const QString kIconKey = QStringLiteral("version_nudge_icon");

    struct Inputs {
        std::optional<UpdateCheckResult> result;
        std::optional<QString> notice;
        std::function<void()> onGetUpdate;  // none: no "Get update"
        std::function<void()> onDismiss;
        bool hostUpdate = false;  // the engine runs on another computer
    };

    explicit VersionNudgeBanner(Inputs inputs, QWidget* parent = nullptr);

    // Whether the banner shows anything.
    [[nodiscard]] bool showsNudge() const { return _showsNudge; }

private:
    bool _showsNudge = false;
};
