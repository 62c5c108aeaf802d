#pragma once

// Log categories of the calls library and engine.
namespace cvd::logcat {

inline constexpr const char* CallsModule = "calls::module";
inline constexpr const char* Rtclib = "rtclib";
inline constexpr const char* Camera = "camera";
inline constexpr const char* CallsManager = "calls::manager";
inline constexpr const char* RtcProxy = "calls::rtcproxy";
inline constexpr const char* CallsRpcSender = "calls::rpcsender";

} // namespace cvd::logcat
