#pragma once

// Log category of the API wrapper and the alias checker.
namespace cvd::base::logcat {

inline constexpr const char* Api = "api";

} // namespace cvd::base::logcat
