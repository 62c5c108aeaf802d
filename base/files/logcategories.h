#pragma once

// Log categories of the file transfers.
namespace cvd::net::logcat {

inline constexpr const char* Uploads = "net::uploads";

} // namespace cvd::net::logcat
