#include "calls/rtclib/testdevices.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace cvd::rtclib::detail {

const char* testDevicesFile()
{
    const char* path = std::getenv("CVD_RTCLIB_TEST_DEVICES");
    return path && *path ? path : nullptr;
}

std::vector<TestDevice> readTestDevices(const std::string& path)
{
    std::vector<TestDevice> devices;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string kind;
        TestDevice device;
        if (!(words >> kind) || kind[0] == '#' || !(words >> device.id)) {
            continue;
        }
        if (kind == "camera" || kind == "microphone") {
            device.kind = kind == "camera" ? TestDevice::Camera : TestDevice::Microphone;
            if (!(words >> device.setting)) {
                continue;
            }
        } else if (kind == "speaker") {
            device.kind = TestDevice::Speaker;
        } else {
            continue;
        }
        std::getline(words >> std::ws, device.name);
        if (device.name.empty()) {
            device.name = device.id;
        }
        devices.push_back(device);
    }
    return devices;
}

} // namespace cvd::rtclib::detail
