#pragma once

#include <QString>

#include <functional>

class ProviderRegistry;
class QWidget;

// The guest-side pages as the root gate shows them, wired to the
// application's stores and services.
namespace GuestPages {

// The join screens over the guest session; `leave` returns it to idle.
[[nodiscard]] QWidget* joinFlow(const ProviderRegistry& providers, std::function<void()> leave);

struct HostPickerActions {
    std::function<void(const QString& address)> pick;
    std::function<void()> join;  // empty: no "Join a mix"
    std::function<void()> back;  // empty: no "Back"
};

// The host picker for `unreachableAddress`.
[[nodiscard]] QWidget* hostPicker(const ProviderRegistry& providers, const QString& unreachableAddress,
                                  HostPickerActions actions);

struct WaitingRoomActions {
    std::function<void(const QString& address)> pick;
    std::function<void()> join;
    std::function<void(const QString& link)> clipboardJoin;
    std::function<void()> hostPicker;
    std::function<void()> startOver;  // empty: no "Start over"
};

// The waiting room with the product tour and the download link.
[[nodiscard]] QWidget* waitingRoom(const ProviderRegistry& providers, WaitingRoomActions actions);

}  // namespace GuestPages
