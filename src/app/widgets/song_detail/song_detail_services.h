#pragma once

#include "utils/engine_failure.h"
#include "services/library/library_queries.h"
#include "services/mix/mix_launch_services.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class CatalogProcessingStore;
class Clipboard;
class Clock;
class LibraryFeed;
class LibraryRequests;
class LibraryFilterStore;
class LibraryStore;
class MixStatusStore;
class MixStore;
class ProviderRegistry;
class QueryLibraryStore;
class TranscribeStore;

// What the song detail views read and call. Every member may be absent: a
// view whose store is missing treats its part as absent, and a view without
// `feed` sends nothing. Stores are held weakly: a pane that outlives one
// (a sheet closing after its page) finds it absent.
struct SongDetailServices {
    // Reloads the page's list; completes at once without one.
    using Refresh = std::function<QCoro::Task<void>()>;
    // One library write, and the same bound to the feed (`send`).
    using LibrarySend = std::function<QCoro::Task<EngineResult<void>>(LibraryRequests& requests)>;
    using Send = std::function<QCoro::Task<EngineResult<void>>()>;

    QPointer<LibraryStore> library;
    QPointer<MixStore> mix;
    QPointer<MixStatusStore> mixStatus;
    QPointer<TranscribeStore> transcribe;
    QPointer<CatalogProcessingStore> processing;
    QPointer<LibraryFeed> feed;
    QPointer<QueryLibraryStore> query;  // the page's list: refreshed after edits
    QPointer<LibraryFilterStore> filters;
    LibraryQueries queries;  // the one-song identity and checklist queries
    Clock* clock = nullptr;
    Clipboard* clipboard = nullptr;
    // What "Start here" rebuilds the mix with; none: no such button.
    std::optional<MixLaunchServices> launch;

    static SongDetailServices fromProviders(const ProviderRegistry& providers);

    // This device is the host of the engine connection (false while not known).
    [[nodiscard]] bool host() const;
    // The link counts as connected for failure sentences.
    [[nodiscard]] bool connected() const;
    [[nodiscard]] Clock& clockOrSystem() const;
    [[nodiscard]] Clipboard& clipboardOrSystem() const;
    // Sends through `feed` while it lives; fails as not connected without it.
    [[nodiscard]] Send send(LibrarySend request) const;
    // `QueryLibraryStore::refresh` of `query` while it lives.
    [[nodiscard]] Refresh refresh() const;
    // `QueryLibraryStore::refreshInPlace` of `query` while it lives.
    [[nodiscard]] Refresh refreshInPlace() const;
};
