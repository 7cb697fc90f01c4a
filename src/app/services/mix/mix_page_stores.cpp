/*
 * Creates a mix page's shared stores on first use and hands out the same instance afterwards.
 * Stores that need the engine are built over the link held here; the others need nothing. The
 * returned pointers and references stay owned by this object and must not outlive it.
 */
#include "services/mix/mix_page_stores.h"

#include "services/engine_link/link_engine_request.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/mix_edit_requests.h"
#include "services/mix/mix_overview_loader.h"
#include "services/mix/regenerate_feed.h"
#include "state/inspector_action_slot.h"
#include "state/mix_survey_store.h"
#include "state/regenerate_store.h"
#include "state/roll_selection.h"
#include "state/roll_viewport_store.h"
#include "utils/provider_registry.h"

MixPageStores::MixPageStores(WebSocketService* link, RegenerateFeed* regenerateFeed)
    : _link(link)
    , _regenerateFeed(regenerateFeed)
{
}

MixPageStores::MixPageStores(const ProviderRegistry& providers)
    : MixPageStores(providers.find<WebSocketService>(), providers.find<RegenerateFeed>())
{
}

// Defined here and not in the header, where the stores are only forward declared: `unique_ptr`
// needs the complete types to delete them.
MixPageStores::~MixPageStores() = default;

RollViewportStore& MixPageStores::viewport()
{
    if (!_viewport)
        _viewport = std::make_unique<RollViewportStore>();
    return *_viewport;
}

MixSurveyStore* MixPageStores::survey()
{
    // Without a link nothing is stored, so a later call tests again. Once made, the store is
    // returned even if the link has since gone.
    if (!_survey && _link)
        _survey = std::make_unique<MixSurveyStore>(mixSurveyLoader(linkEngineRequest(_link)));
    return _survey.get();
}

InspectorActionSlot& MixPageStores::actionSlot()
{
    if (!_actionSlot)
        _actionSlot = std::make_unique<InspectorActionSlot>();
    return *_actionSlot;
}

RegenerateStore& MixPageStores::regenerate()
{
    if (!_regenerate) {
        _regenerate = std::make_unique<RegenerateStore>();
        // Done once, at creation. Until a part first asks for this store, the feed is not pointed
        // at this page; with no feed the store still works, but gets nothing from it.
        if (_regenerateFeed)
            _regenerateFeed->pointAt(_regenerate.get());
    }
    return *_regenerate;
}

RollSelection& MixPageStores::selection()
{
    if (!_selection)
        _selection = std::make_unique<RollSelection>();
    return *_selection;
}

MixEditRequests* MixPageStores::editRequests()
{
    if (!_editRequests && _link)
        _editRequests = std::make_unique<MixEditRequests>(MixEditRequests::overLink(*_link));
    return _editRequests.get();
}
