#pragma once

// Log categories of the server-side searchers.
namespace cvd::search::logcat {

inline constexpr const char* Users = "search::users";

} // namespace cvd::search::logcat
