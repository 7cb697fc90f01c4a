#pragma once

#include <QPointer>

#include <memory>

class EngineEventRouter;
class InspectorActionSlot;
class MixEditRequests;
class MixSurveyStore;
class RegenerateStore;
class RollSelection;
class RollViewportStore;
class WebSocketService;

// The stores one mix page shares among its parts. Each is made the first
// time a part asks for it and lives as long as the page. Making the page's
// regeneration store points the event router at it, so regeneration
// progress lands on this page; when the page goes the router's pointer
// clears itself.
class MixPageStores final {
public:
    MixPageStores(WebSocketService* link, EngineEventRouter* router);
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
    QPointer<EngineEventRouter> _router;
    std::unique_ptr<RollViewportStore> _viewport;
    std::unique_ptr<MixSurveyStore> _survey;
    std::unique_ptr<InspectorActionSlot> _actionSlot;
    std::unique_ptr<RegenerateStore> _regenerate;
    std::unique_ptr<RollSelection> _selection;
    std::unique_ptr<MixEditRequests> _editRequests;
};
