#pragma once

// Log categories of the context registry and its members.
namespace cvd::base::logcat {

inline constexpr const char* Model = "model";
inline constexpr const char* Webpages = "webpages::manager";

} // namespace cvd::base::logcat
