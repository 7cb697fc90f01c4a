#pragma once

#include "services/gestures/transport_gestures.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <functional>
#include <optional>

class MixPage;
class MixStore;
class PlayheadController;
class ProviderRegistry;
class RequestPage;
class QStackedWidget;
class ShellNavBar;
struct ShellTabPage;

// The tabbed frame shown once a usable engine connection exists: the pages
// of this device's role with a bottom navigation bar, the one playhead of
// the application, and the toasts and the tip flyout above every page.
// Each tab's page is built the first time its tab shows. Home and Library
// keep theirs, so scroll positions, open panels and selection are where the
// user left them; Live Mix and Requests keep theirs while the user moves
// between the two and start afresh after a visit to Home or Library. A role
// change lets go of the pages the role lacks.
class AppShell final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kObjectName = QStringLiteral("app-shell");
    static inline const QString kPageAreaName = QStringLiteral("app-shell-page-area");
    static inline const QString kHome = QStringLiteral("Home");
    static inline const QString kLiveMix = QStringLiteral("Live Mix");
    static inline const QString kLibrary = QStringLiteral("Library");
    static inline const QString kRequests = QStringLiteral("Requests");

    // The settings save: switches the engine to a committed address.
    using SettingsSave = std::function<void(const QString& address)>;

    // Opens on the first tab; `initialTabLabel` is selected after the first frame.
    AppShell(const ProviderRegistry& providers, std::optional<QString> initialTabLabel = std::nullopt,
             SettingsSave onSettingsSave = {}, QWidget* parent = nullptr);
    ~AppShell() override;

    // Switches to the tab of `label`; an unknown label or the tab shown changes nothing.
    void selectTabByLabel(const QString& label);
    // The bar's press on the item at `index`.
    void tapTab(int index);
    void handleLaneTap(const QString& lane);

    [[nodiscard]] const QStringList& tabLabels() const { return _labels; }
    [[nodiscard]] int selectedIndex() const { return _selected; }
    [[nodiscard]] QString shownLabel() const;
    [[nodiscard]] QWidget* shownPage() const;
    [[nodiscard]] MixPage* mixPage() const;
    [[nodiscard]] RequestPage* requestPage() const;
    [[nodiscard]] PlayheadController& playhead() { return *_playhead; }

signals:
    // The bar's "Requests" item was pressed: the requests want a fresh load.
    void requestsRefreshAsked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] bool isHost() const;
    void rebuild();
    void showPage(const ShellTabPage& tab);
    void dropPagesNotIn(const QStringList& labels);
    void reportActiveSurface(const QString& surface);

    const ProviderRegistry& _providers;
    SettingsSave _onSettingsSave;
    QPointer<MixStore> _store;
    TransportGestures _transport;
    std::unique_ptr<PlayheadController> _playhead;
    int _selected = 0;
    QStringList _labels;
    std::optional<QString> _lastReported;
    bool _host = true;
    bool _resetPending = false;
    QWidget* _pageArea;
    QStackedWidget* _stack;
    QHash<QString, QPointer<QWidget>> _pages;  // by tab label
    ShellNavBar* _bar;
    bool _crashOfferMounted = false;
};
