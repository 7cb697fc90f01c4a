/*
 * Publishes the desktop services first, then the support services built over two of them, the link
 * and the mix store. Last it ties the support requests to the event log, when there is one.
 */
#include "main/publish_support_services.h"

#include "platform/clock.h"
#include "platform/dialog_folder_picker.h"
#include "platform/system_clipboard.h"
#include "platform/system_standard_directories.h"
#include "services/engine_link/web_socket_service.h"
#include "services/support/support_services.h"
#include "state/engine_event_log_store.h"
#include "state/mix_store.h"
#include "utils/provider_registry.h"

#include <QPointer>

#include <memory>

void publishSupportServices(ProviderRegistry& providers)
{
    WebSocketService* const link = providers.find<WebSocketService>();
    MixStore* const mix = providers.find<MixStore>();
    if (!link || !mix)
        return;
    // Registered under the interface type, as are the two services below, so a lookup must name
    // `Clipboard` and not the system class.
    Clipboard& clipboard = providers.publishOwned<Clipboard>(std::make_unique<SystemClipboard>());
    providers.publishOwned<FolderPicker>(std::make_unique<DialogFolderPicker>());
    StandardDirectories& directories =
        providers.publishOwned<StandardDirectories>(std::make_unique<SystemStandardDirectories>());
    SupportServices& support =
        providers.publishOwned(std::make_unique<SupportServices>(*link, *mix, clipboard, directories, Clock::system()));
    // The recorder may outlive the log store, so it tests the QPointer for every event and drops
    // the event when the store is gone.
    if (QPointer<EngineEventLogStore> events = providers.find<EngineEventLogStore>()) {
        support.requests().setEventRecorder([events](const EngineEvent& event) {
            if (events)
                events->record(event);
        });
    }
}
