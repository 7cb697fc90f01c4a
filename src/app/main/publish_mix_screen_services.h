#pragma once

class ProviderRegistry;

// Publishes what the mix screen's controls and tiles use beside the stores:
// the album-art addresses (pointed at each engine the link dials), the art
// images with their bounded cache, and the DJ controls' requests. Needs the
// engine link published first.
void publishMixScreenServices(ProviderRegistry& providers);
