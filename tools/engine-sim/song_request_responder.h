#pragma once

#include "engine_sim.h"
#include "synthetic_library.h"

#include <QString>
#include <QStringList>

#include <map>

// Answers the song request actions from a synthetic library: every song is
// in the main lane, the songs with lyrics in the vocals lane. A few songs
// start requested, with the statuses the engine gives them; every request or
// withdrawal that it takes is followed by a "request_state_changed" push.
// Tests can have it refuse the toggles or leave them unanswered, and hold
// the vocals pool as not loaded yet.
class SongRequestResponder final {
public:
    using Frame = EngineSim::Frame;

    enum class Toggles { answer, refuse, leaveUnanswered };

    explicit SongRequestResponder(int librarySize);

    // Answers each request action of `sim`; the responder must outlive the scripts.
    void serve(EngineSim& sim);

    void setToggles(Toggles toggles) { _toggles = toggles; }
    void setVocalsPoolLoaded(bool loaded) { _vocalsPoolLoaded = loaded; }
    // The requested songs of a lane ("main" or "vocals"), in request order.
    void setRequested(const QString& lane, QStringList clipIds) { _requested[lane] = std::move(clipIds); }
    [[nodiscard]] QStringList requested(const QString& lane) const;
    [[nodiscard]] const QStringList& laneSongs(const QString& lane) const;

    // The whole get_request_page_state reply.
    [[nodiscard]] Frame pageState() const;

private:
    [[nodiscard]] Frame section(const QString& lane) const;
    [[nodiscard]] Frame collectionState(const QString& lane) const;
    void toggle(EngineSim& sim, int client, const Frame& request, bool adding);

    SyntheticLibrary _library;
    std::map<QString, int> _indexOf;  // clip id → song
    QStringList _mainSongs;
    QStringList _vocalSongs;
    QStringList _played;
    std::map<QString, QStringList> _requested;
    std::map<QString, Frame> _statuses;  // by clip id
    Toggles _toggles = Toggles::answer;
    bool _vocalsPoolLoaded = true;
};
