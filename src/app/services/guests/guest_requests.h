#pragma once

#include "models/engine/register_guest_result.h"
#include "models/guests/register_guest_args.h"
#include "services/engine_link/engine_frame.h"

#include <QCoroFwd>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class WebSocketService;

// What guests, song requests and device pairing ask of the engine. Each is an
// awaited request that fails with the link's errors; the decoded ones also
// throw `FormatError` for a member of the wrong kind.
class GuestRequests final {
public:
    static constexpr std::chrono::milliseconds kRequestPageStateTimeout{120'000};

    using RegisterGuestArgs = ::RegisterGuestArgs;

    struct CollectionState {
        std::optional<EngineFrame> clipDirectory;  // when the reply's "clip_directory" is an object
        QStringList clipIds;
        QStringList playedIds;
        bool poolLoaded = true;
    };

    explicit GuestRequests(WebSocketService& link) : _link(link) {}

    // Throws `ArgumentError` at once, sending nothing, without any identity
    // (a guid, an account subject or a pairing id). A refusal is a result
    // that is not ok; an unknown connection class throws `StateError`.
    QCoro::Task<RegisterGuestResult> registerGuest(RegisterGuestArgs args);
    // The challenge nonce; throws `StateError` when the engine gave none.
    QCoro::Task<QString> getPairChallenge(QString pairingId);
    // The install id the engine stamps on its answer to a state read, whether
    // it answers or refuses the read; none when it stamps none.
    QCoro::Task<std::optional<QString>> engineInstallId();
    QCoro::Task<EngineFrame> getRequestPageState();
    QCoro::Task<QStringList> getRequests(QString collection);
    QCoro::Task<CollectionState> getCollectionState(QString collection);
    // Both throw `RequestRefusedException` for a refusal; else the collection's song ids.
    QCoro::Task<QStringList> addRequest(QString clipId, QString collection);
    QCoro::Task<QStringList> removeRequest(QString clipId, QString collection);
    // The whole reply when "success"; none for a refusal or a failed request.
    QCoro::Task<std::optional<EngineFrame>> getWifiQrPayloads();

private:
    QCoro::Task<QStringList> changeRequest(const char* action, QString clipId, QString collection);

    WebSocketService& _link;
};
