#pragma once

#include "platform/service_browser.h"

class Clock;
class WebSocketService;

// After a hand-shake time-out the link asks the LAN, with one browse made by
// `factory` and timed on `clock`, where the engine it remembers went.
void fillRediscoveryHook(WebSocketService& link, ServiceBrowserFactory factory, Clock& clock);
