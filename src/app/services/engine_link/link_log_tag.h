#pragma once

#include <QString>

// The log tag under which the engine link, and the services that speak
// through it, write their lines.
inline const QString kLinkLogTag = QStringLiteral("ws");
// Lines about dialling and joining an engine.
inline const QString kJoinLogTag = QStringLiteral("join");
