#pragma once

// Log categories of the file transfers.
namespace cvd::net::logcat {

inline constexpr const char* Uploads = "net::uploads";
inline constexpr const char* FileTasks = "filetasks";
inline constexpr const char* FileReader = "filereader";
inline constexpr const char* Loader = "net::loader";

} // namespace cvd::net::logcat

namespace cvd::base::logcat {

inline constexpr const char* DataCache = "datacache";

} // namespace cvd::base::logcat
