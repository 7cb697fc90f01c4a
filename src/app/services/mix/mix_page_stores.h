#pragma once

#include <QPointer>

#include <memory>

class InspectorActionSlot;
class MixEditRequests;
class MixSurveyStore;
class ProviderRegistry;
class RegenerateFeed;
class RegenerateStore;
class RollSelection;
class RollViewportStore;
class WebSocketService;

// The stores one mix page shares among its parts. Each is made the first
// time a part asks for it and lives as long as the page. The page's
// regeneration store takes the regeneration feed over from the
// application-wide one, so regeneration progress lands on this page while it
// lives.
class MixPageStores final {
public:
    MixPageStores(WebSocketService* link, RegenerateFeed* regenerateFeed);
    // Over the published engine link and regeneration feed, if any.
    explicit MixPageStores(const ProviderRegistry& providers);
    ~MixPageStores();

    [[nodiscard]] RollViewportStore& viewport();
    // Null without an engine link to read the overview from.
    [[nodiscard]] MixSurveyStore* survey();
    [[nodiscard]] InspectorActionSlot& actionSlot();
    [[nodiscard]] RegenerateStore& regenerate();
    [[nodiscard]] RollSelection& selection();
    // Null without an engine link to send through.
    [[nodiscard]] MixEditRequests* editRequests();

private:
    QPointer<WebSocketService> _link;
    std::unique_ptr<RollViewportStore> _viewport;
    std::unique_ptr<MixSurveyStore> _survey;
    std::unique_ptr<InspectorActionSlot> _actionSlot;
    QPointer<RegenerateFeed> _regenerateFeed;
    std::unique_ptr<RegenerateStore> _regenerate;
    std::unique_ptr<RollSelection> _selection;
    std::unique_ptr<MixEditRequests> _editRequests;
};
