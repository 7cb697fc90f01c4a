#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class EngineFrame;
class MixLibraryStore;
class MixOverviewStore;
class MixStatusPoller;
class MixStore;
class OverviewRefetch;
class WebSocketService;

// Follows the engine's mix view pushes: the content goes to `MixStore`, the
// overview is reloaded (and cleared first on a switch to another mix), the
// mix status is asked again, and a switch reloads the saved mixes and is
// announced. Also keeps the overview's record of applied vocal edits. Every
// part but the link is optional: an absent one is skipped.
class MixViewFeed final : public QObject {
    Q_OBJECT

public:
    struct Stores {
        QPointer<MixStore> mix;
        QPointer<MixOverviewStore> overview;
        QPointer<MixLibraryStore> mixLibrary;
        QPointer<MixStatusPoller> mixStatusPoller;
    };

    MixViewFeed(WebSocketService& link, Stores stores, QObject* parent = nullptr);
    ~MixViewFeed() override;

    [[nodiscard]] const std::optional<QString>& lastMixName() const { return _lastMixName; }
    [[nodiscard]] const OverviewRefetch& overviewRefetch() const { return *_overviewRefetch; }

signals:
    // A mix view named another mix than the last one on this socket.
    void mixSwitched();

private:
    // False for a push that carries no view: the reply shapes may still take it.
    bool applyView(const EngineFrame& frame);
    void applySelectedVocals(const EngineFrame& frame);

    Stores _stores;
    OverviewRefetch* _overviewRefetch;
    // None at start and after every socket reset, so the first view of each
    // socket counts as a switch to another mix.
    std::optional<QString> _lastMixName;
};
