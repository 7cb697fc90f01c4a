#pragma once

#include <QCoroFwd>
#include <QString>

#include <functional>

class Clipboard;

// The application's download link, the maker's site with "/get".
[[nodiscard]] QString waitingRoomDownloadLink();
// "mailto:?subject=…&body=…" with the subject "Your Quorbel download link"
// and the download link, each encoded as a URI component.
[[nodiscard]] QString waitingRoomMailto();

// What the waiting room does with the download link.
struct WaitingRoomLinkActions {
    // Puts the download link on the clipboard.
    std::function<QCoro::Task<void>()> copy;
    // Opens a mail link in the desktop's mail application; answers whether it opened.
    std::function<QCoro::Task<bool>(QString uri)> email;

    // Copying to `clipboard` (which must outlive the actions) and mailing through `UrlOpener`.
    [[nodiscard]] static WaitingRoomLinkActions standard(Clipboard& clipboard);
};
