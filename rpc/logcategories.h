#pragma once

// Log categories of the RPC library.
namespace cvd::logcat {

inline constexpr const char* Rpc = "rpc";

} // namespace cvd::logcat
