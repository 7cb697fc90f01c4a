#pragma once

class ProviderRegistry;

// Publishes the desktop clipboard, the standard folders and the services the
// support views share. Needs the engine link and the live mix store published
// first; without them it publishes nothing. Saved recordings land in the
// engine event log when that store is published.
void publishSupportServices(ProviderRegistry& providers);
