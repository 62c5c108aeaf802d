#pragma once

// Log categories of the calls library.
namespace cvd::logcat {

inline constexpr const char* CallsModule = "calls::module";
inline constexpr const char* Rtclib = "rtclib";
inline constexpr const char* Camera = "camera";

} // namespace cvd::logcat
