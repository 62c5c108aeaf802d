/*
 * Names the log categories in one place as compile-time constants; NetConn marks the message
 * cipher's entries and NetService those of the network service.
 */
#pragma once

// Log categories of the network library.
namespace cvd::logcat {

inline constexpr const char* NetSession = "net::session";
inline constexpr const char* NetConn = "net::conn";
inline constexpr const char* NetProto = "net::proto";
inline constexpr const char* NetService = "net::service";
inline constexpr const char* NetDcEpManager = "net::dcepmanager";
inline constexpr const char* NetIpResolver = "net::ipresolver";

} // namespace cvd::logcat
