#pragma once

#include "services/discovery/discovery_outcome.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class HostIdentity;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The page on which this computer picks the engine to control when the one
// at the saved address does not answer: the engines found on the local
// network, the ones skipped because this device cannot reach them, and a
// typed address. It searches once when shown and again on "Search again".
class DiscoverHostsPage final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kObjectName = QStringLiteral("host-picker-page");
    static constexpr int kMaxWidth = 520;

    struct Inputs {
        // Called with "host:port" of the chosen engine.
        std::function<void(const QString& address)> pick;
        QString unreachableAddress;
        // When given, the page offers "Join a mix".
        std::function<void()> join;
        // When given, the page shows "Back".
        std::function<void()> back;
        // Consulted for a typed address; absent allows every address.
        std::function<bool(const QString& address)> canDial;
        // One browse of the LAN.
        std::function<QCoro::Task<DiscoveryOutcome>()> discover;
        // Learns which engine answers at a picked host's address.
        HostIdentity* hostIdentity = nullptr;
    };

    explicit DiscoverHostsPage(Inputs inputs, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* addressField() const { return _addressField; }
    [[nodiscard]] bool searching() const { return _searching; }
    // Runs a search, as "Search again" does; ignored while one runs.
    void search();

private:
    QCoro::Task<void> browse();
    void pickManual();
    void pickHost(const DiscoveredHost& host);
    void rebuildList();

    Inputs _inputs;
    bool _searching = false;
    bool _searchedOnce = false;
    DiscoveryOutcome _outcome;
    QVBoxLayout* _listColumn = nullptr;
    QPushButton* _searchAgain = nullptr;
    QLineEdit* _addressField = nullptr;
    QLabel* _addressError = nullptr;
};
