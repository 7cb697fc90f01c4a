#pragma once

#include <functional>

class ProviderRegistry;

namespace FailureCopy {

// Whether the application counts as connected for a screen: the connection
// status of the `MixStore` the screen can reach, else what the engine client
// says of itself. Taken before the request, so the sentence describes the
// state in which the request was made.
[[nodiscard]] bool connectedFrom(const ProviderRegistry& context, const std::function<bool()>& engineClientConnected);

}  // namespace FailureCopy
