#pragma once

// Log categories of the updates processing.
namespace cvd::base::logcat {

inline constexpr const char* UpdatesPersist = "updates::p";
inline constexpr const char* UpdatesAccount = "updates::account";
inline constexpr const char* UpdatesUser = "updates::user";
inline constexpr const char* UpdatesTransient = "updates::t";
inline constexpr const char* UpdatesApi = "updates::api";

} // namespace cvd::base::logcat
