#pragma once

#include <string>
#include <vector>

namespace cvd::rtclib::detail {

// The test sources named by the file of CVD_RTCLIB_TEST_DEVICES, one device a line:
//   camera <id> <videotestsrc pattern> <name...>
//   microphone <id> <sine frequency in Hz> <name...>
//   speaker <id> <name...>
// Blank lines and lines starting with '#' are skipped; a malformed line is left out.
struct TestDevice
{
    enum Kind
    {
        Camera,
        Microphone,
        Speaker,
    };
    Kind kind = Camera;
    std::string id;
    std::string setting; // the pattern or the frequency
    std::string name;
};

// Null when the setting is not given; the file's devices otherwise (none when it cannot be read).
const char* testDevicesFile();
std::vector<TestDevice> readTestDevices(const std::string& path);

} // namespace cvd::rtclib::detail
