#pragma once

// Log categories of the network library.
namespace cvd::logcat {

inline constexpr const char* NetSession = "net::session";
inline constexpr const char* NetConn = "net::conn";
inline constexpr const char* NetProto = "net::proto";

} // namespace cvd::logcat
