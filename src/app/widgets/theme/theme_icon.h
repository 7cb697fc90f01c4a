#pragma once

class QColor;
class QIcon;

// The few icons of the interface, drawn as vector shapes in the colour asked
// for, so they stay sharp at every size and need no icon theme.
enum class ThemeIcon {
    chevronUp,
    chevronDown,
    copy,
    check,
    error,
    bugReport,
    cloudUpload,
    feedback,
    hourglass,
    recordDot,
    warning,
    lightbulb,
    close,
    home,
    musicNote,
    musicLibrary,
    musicQueue,
    play,
    pause,
    undo,
    restart,
    merge,
    swap,
    search,
    firstPage,
    playCircle,
    edit,
    bin,
    album,
    chevronLeft,
    chevronRight,
    moreVertical,
    sort,
    computer,
    celebration,
    remote,
    verifiedUser,
    folder,
    folderOpen,
    systemUpdate,
    announcement,
    qrCode,
    wifi,
    paste,
    doNotDisturb,
    account,
    logout,
};

[[nodiscard]] QIcon themeIcon(ThemeIcon icon, const QColor& color);
