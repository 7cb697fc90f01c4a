#pragma once

#include "platform/scheduled_timer.h"
#include "services/discovery/discovery_outcome.h"
#include "widgets/guests/clipboard_join_offer.h"
#include "widgets/guests/waiting_room_links.h"

#include <QCoroFwd>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class PreferenceStore;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A picture of the product on the waiting room, with its caption.
struct WaitingRoomTourShot {
    QString assetPath;
    QString caption;
};

// The page of a user who has no computer running the engine yet: why one is
// needed, the download link, pictures of the product, and, once the user
// allows it, a search of the local network every 30 s for a computer to
// connect to. It also offers to join someone else's mix.
class WaitingRoomPage final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kObjectName = QStringLiteral("waiting-room");
    static inline const QString kBrowseOkKey = QStringLiteral("quorbel_waiting_room_browse_ok");
    static constexpr int kMaxWidth = 520;
    static constexpr qint64 kSearchIntervalMs = 30'000;

    struct Inputs {
        std::function<void(const QString& address)> pick;
        std::function<void()> join;
        std::function<void(const QString& link)> clipboardJoin;
        std::function<void()> hostPicker;
        std::function<void()> startOver;  // empty: no "Start over"
        WaitingRoomLinkActions links;
        ClipboardJoinOffer::ClipboardRead readClipboard;
        QList<WaitingRoomTourShot> tour;
        std::function<QCoro::Task<DiscoveryOutcome>()> discover;
        PreferenceStore* preferences = nullptr;
        Clock* clock = nullptr;  // the system clock when none
    };

    // The two pictures the root gate shows.
    [[nodiscard]] static QList<WaitingRoomTourShot> standardTour();

    explicit WaitingRoomPage(Inputs inputs, QWidget* parent = nullptr);

    [[nodiscard]] const std::optional<bool>& browseConsent() const { return _consent; }
    [[nodiscard]] bool searching() const { return _searching; }

private:
    void readBrowseOk();
    QCoro::Task<void> allowBrowse();
    void startBrowsing();
    QCoro::Task<void> browse();
    void refreshStatus();
    [[nodiscard]] QWidget* makeGetIt();
    [[nodiscard]] QWidget* makeTour();
    QCoro::Task<void> copyLink();
    QCoro::Task<void> emailLink();
    void snack(const QString& text);

    Inputs _inputs;
    std::optional<bool> _consent;
    bool _searching = false;
    bool _searchedOnce = false;
    DiscoveryOutcome _outcome;
    ScheduledTimer _searchTimer;
    QVBoxLayout* _statusColumn = nullptr;
    QLabel* _findReason = nullptr;
};
