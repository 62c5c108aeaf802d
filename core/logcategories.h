#pragma once

// Log categories of the core library. Each library keeps its own in a header like this one,
// in the same namespace, so every category text is written once.
namespace cvd::logcat {

inline constexpr const char* App = "app";
inline constexpr const char* Settings = "settings";
inline constexpr const char* CallsConfig = "calls::config";

} // namespace cvd::logcat
