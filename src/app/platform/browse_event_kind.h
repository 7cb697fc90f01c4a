#pragma once

// What a DNS-SD browser reports about the services it browses.
enum class BrowseEventKind { started, found, resolved, updated, resolveFailed, lost, stopped, unknown };
