#pragma once

// Log categories of the context registry and its members.
namespace cvd::base::logcat {

inline constexpr const char* Model = "model";

} // namespace cvd::base::logcat
