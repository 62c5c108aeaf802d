#pragma once

// Log categories of the file transfers.
namespace cvd::net::logcat {

inline constexpr const char* Uploads = "net::uploads";

} // namespace cvd::net::logcat

namespace cvd::base::logcat {

inline constexpr const char* DataCache = "datacache";

} // namespace cvd::base::logcat
