#pragma once

// Log categories of call recording.
namespace cvd::calls::logcat {

inline constexpr const char* Recorder = "calls:recoder";
inline constexpr const char* RecorderWorker = "calls:recoderworker";
inline constexpr const char* VideoCombiner = "calls:videocombiner";

} // namespace cvd::calls::logcat
