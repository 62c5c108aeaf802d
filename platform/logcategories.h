#pragma once

// Log categories of the platform library.
namespace cvd::logcat {

inline constexpr const char* System = "system";
inline constexpr const char* SystemRegistry = "system::registry";
inline constexpr const char* Notifications = "notifications";
inline constexpr const char* MsOutlook = "msoutlook";

} // namespace cvd::logcat
