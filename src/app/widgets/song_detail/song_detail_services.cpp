/*
 * Gathers the stores and services the song detail views use, and wraps library writes and list
 * reloads as callables that can be run later. fromProviders looks each one up once. The callables
 * hold weak pointers and their own copies, not this struct, so they can outlive the view that made
 * them. Whether the store or feed still exists is tested when a callable runs, not when it is
 * made.
 */
#include "widgets/song_detail/song_detail_services.h"

#include "models/engine/connection_class.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "services/library/library_engine_request.h"
#include "services/library/library_feed.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/library_filter_store.h"
#include "state/library/library_store.h"
#include "state/library/query_library_store.h"
#include "state/library/transcribe_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "utils/provider_registry.h"
#include <QCoroTask>

namespace {

QCoro::Task<> refreshStore(QPointer<QueryLibraryStore> store, bool inPlace)
{
    if (!store)
        co_return;
    QCoro::Task<> task = inPlace ? store->refreshInPlace() : store->refresh();
    co_await std::move(task);
}

// Taking the request by value keeps the callable in the coroutine frame until the send has
// finished.
QCoro::Task<EngineResult<void>> sendThroughFeed(QPointer<LibraryFeed> feed, SongDetailServices::LibrarySend request)
{
    if (!feed)
        co_return EngineFailure::notConnected();
    QCoro::Task<EngineResult<void>> sending = request(feed->requests());
    co_return co_await std::move(sending);
}

}  // namespace

SongDetailServices SongDetailServices::fromProviders(const ProviderRegistry& providers)
{
    // The clock isn't looked up here, so clockOrSystem answers the system clock unless a caller
    // sets one.
    SongDetailServices services;
    services.library = providers.find<LibraryStore>();
    services.mix = providers.find<MixStore>();
    services.mixStatus = providers.find<MixStatusStore>();
    services.transcribe = providers.find<TranscribeStore>();
    services.processing = providers.find<CatalogProcessingStore>();
    services.feed = providers.find<LibraryFeed>();
    services.query = providers.find<QueryLibraryStore>();
    services.filters = providers.find<LibraryFilterStore>();
    services.queries = LibraryQueries(libraryEngineRequest(providers));
    services.clipboard = providers.find<Clipboard>();
    services.launch = MixLaunchServices::from(providers);
    return services;
}

bool SongDetailServices::host() const
{
    // Without a mix store this answers false, so host-only parts stay hidden.
    return mix && mix->connectionClass() == ConnectionClass::host;
}

bool SongDetailServices::connected() const
{
    return mix && mix->isConnected();
}

Clock& SongDetailServices::clockOrSystem() const
{
    return clock ? *clock : Clock::system();
}

Clipboard& SongDetailServices::clipboardOrSystem() const
{
    return clipboard ? *clipboard : Clipboard::system();
}

SongDetailServices::Refresh SongDetailServices::refresh() const
{
    return [store = query] { return refreshStore(store, false); };
}

SongDetailServices::Refresh SongDetailServices::refreshInPlace() const
{
    return [store = query] { return refreshStore(store, true); };
}

SongDetailServices::Send SongDetailServices::send(LibrarySend request) const
{
    // Each run passes a fresh copy of the request, so one Send can be run more than once.
    return [feed = QPointer<LibraryFeed>(feed), request = std::move(request)] { return sendThroughFeed(feed, request); };
}
