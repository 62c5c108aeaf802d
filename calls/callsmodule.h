#pragma once

#include "base/calls/phonedevice.h"
#include "calls/rtclib/irtcconnection.h"
#include "calls/rtclib/irtcconnectionevents.h"
#include "calls/rtclib/rtctypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace cvd::config {
class CallsConfig;
}

// The program's binding to the calls library; GUI thread only, but for rtcLogBridge. Without a
// started library the lists are empty, the selections do nothing and no connection is made.
namespace cvd::calls {

// Flags of createRtcConnection.
namespace connection {
inline constexpr quint32 Multiparty = 1;
inline constexpr quint32 NoEchoCancellation = 2;
inline constexpr quint32 LayeredVideo = 4;
} // namespace connection

// Readies the library with the application's arguments; false when it is not installed. The
// library opens at its first use (a call, a device list), which applies the configured devices.
bool initCallsModule();
// initCallsModule with the arguments given.
bool initCallsModule(const QStringList& arguments);
// Runs each time the library has started, after the configured devices are applied, on the
// thread that started it; an empty listener for none.
void setLibraryStartedListener(std::function<void()> listener);
void updateConfig();
void applyVideoCaptureDevice();
void applyAudioInputDevice();
void applyAudioPlaybackDevice();

QList<PhoneDevice> videoCaptureDevices();
QList<PhoneDevice> audioInputDevices();
QList<PhoneDevice> audioPlaybackDevices();
bool hasVideoCaptureDevice();

rtclib::ConnectionOptions connectionOptions(quint32 flags, const config::CallsConfig& config);
rtclib::IRtcConnection* createRtcConnection(rtclib::IRtcConnectionEvents* events, quint32 flags);
void releaseRtcConnection(rtclib::IRtcConnection* connection);

// True keeps the candidate.
bool filterIceCandidate(const QString& candidate);

// Writes a line of the library into the program's log, on any thread.
void rtcLogBridge(qint32 level, const char* text);

} // namespace cvd::calls
