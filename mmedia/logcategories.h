#pragma once

// Log categories of the media library.
namespace cvd::mmedia::logcat {

// The player, its workers and the readers, their FFmpeg failures too.
inline constexpr const char* Media = "mmedia";
// The OpenAL errors and the voice recorder.
inline constexpr const char* Recorder = "mmedia:recoder";
// The FFmpeg failures of the voice recorder and of call recording.
inline constexpr const char* AudioMixer = "calls:audiomixer";

} // namespace cvd::mmedia::logcat
