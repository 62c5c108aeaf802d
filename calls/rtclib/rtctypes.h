#pragma once

#include "base/calls/desktopcapturesource.h"
#include "base/calls/desktopcapturesourceid.h"
#include "base/calls/videorenderertype.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Value types of the calls library. Texts are UTF-8.
namespace cvd::rtclib {

// Bits of the media flags given to IRtcConnection::setup.
namespace media {
inline constexpr int32_t Audio = 1;          // captures the microphone and sends it
inline constexpr int32_t Camera = 2;         // captures the camera and shows it locally
inline constexpr int32_t SendVideo = 4;      // sends the camera (or the screen) to the peer
inline constexpr int32_t AudioOnly = 16;     // no video is sent or received
inline constexpr int32_t Screen = 32;        // a screen track besides the camera
inline constexpr int32_t NoRemoteVideo = 64; // no video is received
inline constexpr int32_t SendOnly = 128;     // nothing is received
inline constexpr int32_t Conference = 256;   // a connection to the conference service
} // namespace media

// Record modes of IRtcConnection::setRecordMode: -1 off, else the bits below; audio is
// recorded in every mode but -1.
namespace record {
inline constexpr int32_t Off = -1;
inline constexpr int32_t AudioOnly = 0;
inline constexpr int32_t LocalVideo = 1;  // video stream 0: this side's camera, decoded
inline constexpr int32_t RemoteVideo = 2; // video stream 1: the peer's camera, encoded or decoded
} // namespace record

// One TURN or STUN server.
struct TurnServer
{
    std::string url; // "turn:host:port", "turns:host:port" or "stun:host:port", query allowed
    std::string username;
    std::string password;
};

struct TurnConfiguration
{
    std::vector<TurnServer> servers;
    bool relayOnly = false;
};
using TurnConfigurationPtr = std::shared_ptr<const TurnConfiguration>;

struct DeviceInfo
{
    std::string id;   // stable while the device is plugged in; what a selection names
    std::string name; // shown to the user
};
using DeviceList = std::shared_ptr<const std::vector<DeviceInfo>>;

// Given to IRtcManager::createConnection, fields in this order.
struct ConnectionOptions
{
    int32_t cameraResolution = 0; // 0 auto (640x480), 1 640x480, 2 1280x720, 3 1920x1080
    int32_t videoLayering = 0;    // accepted; one VP8 layer is sent in every case
    int32_t cameraFrameRate = 25;
    int32_t screenFrameRate = 5;
    bool screencastMouseCursorCapturing = true;
    bool desktopPeerVP9CodecPreference = false; // accepted; VP8 is the video codec
    bool multiparty = false;                    // accepted
    bool continualIceGathering = true;          // accepted
    // The audio processing of the microphone; echo cancellation only where the peer is heard.
    bool echoCancellation = true;
    bool autoGainControl = true;
    bool noiseSuppression = true;
    bool highpassFilter = true;
    // Accepted, not applied.
    bool audioMirroring = true;
    bool enableEncryptedRtpHeader = false;
    bool enableGCMCryptoSuitesForSrtp = true;
    bool sdpRemoveExperimentalExtensions = true;
    bool sdpOfferAddRtpHdrextEncrypt = true;
};

// Arguments of createOffer, handed out by onRenegotiationNeeded.
struct OfferOptions
{
    bool iceRestart = false;
};

// Media records for the call recorder, handed out while a record mode is set.
// An encoded video frame (VP8) as it arrived from the peer.
struct VideoRecord
{
    int32_t stream = 1; // first field: 1, the peer's camera
    int32_t width = 0;
    int32_t height = 0;
    bool keyFrame = false;
    int64_t timestampUs = 0;
    std::vector<uint8_t> data;
};
// A decoded video frame, 4 bytes a pixel in the order B, G, R, unused.
struct VideoFrame
{
    int32_t stream = 0; // first field: 0 this side's camera, 1 the peer's camera
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    int64_t timestampUs = 0;
    std::vector<uint8_t> data;
};
// Decoded audio: interleaved signed 16-bit samples at 48000 Hz.
struct AudioData
{
    int32_t source = 0; // 0 the local microphone, 1 the peer
    int32_t sampleRate = 48000;
    int32_t channels = 1;
    int64_t timestampUs = 0;
    std::vector<int16_t> samples;
};
using VideoRecordPtr = std::shared_ptr<const VideoRecord>;
using VideoFramePtr = std::shared_ptr<const VideoFrame>;
using AudioDataPtr = std::shared_ptr<const AudioData>;

} // namespace cvd::rtclib
