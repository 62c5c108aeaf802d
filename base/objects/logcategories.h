#pragma once

// Log categories of the domain objects.
namespace cvd::base::logcat {

inline constexpr const char* Model = "model";

} // namespace cvd::base::logcat
