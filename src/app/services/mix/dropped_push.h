#pragma once

#include <QString>

#include <string_view>

class EngineFrame;
class WebSocketService;

// Logs a part of a push that could not be read, with what became of it, and
// counts it as dropped on the link.
void warnDroppedPush(WebSocketService& link, const QString& text, const QString& consequence);
