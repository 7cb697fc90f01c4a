#pragma once

// The named method channels between the host program and the application.
namespace ChannelNames {
inline constexpr const char* kTokenVault = "com.quorbel.app/token_vault";
inline constexpr const char* kAppMenu = "com.quorbel.app/app_menu";
inline constexpr const char* kLaunch = "com.quorbel.app/launch";
}  // namespace ChannelNames
