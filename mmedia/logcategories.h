#pragma once

// Log categories of the media library.
namespace cvd::mmedia::logcat {

inline constexpr const char* Media = "mmedia";
// The OpenAL errors and the voice recorder.
inline constexpr const char* Recorder = "mmedia:recoder";
// Every FFmpeg failure, whichever part of the media code meets it.
inline constexpr const char* AudioMixer = "calls:audiomixer";

} // namespace cvd::mmedia::logcat
