#pragma once

#include "base/calls/camerapreview.h"
#include "calls/rtclib/irtcconnection.h"
#include "calls/rtclib/irtcconnectionevents.h"

#include <QMutex>

namespace cvd::calls {

// The user's own camera outside a call: a connection of the calls library that only captures
// the camera. rendererChanged comes on a library thread; receivers connect it queued.
class LocalCamera : public CameraPreview, public rtclib::IRtcConnectionEvents
{
    Q_OBJECT

public:
    LocalCamera();
    ~LocalCamera() override;

    // False while started, or when the library gives no connection.
    bool start() override;
    void stop() override;
    bool isStarted() const override { return m_connection != nullptr; }
    // The last camera renderer the library announced.
    rtclib::VideoRendererPtr renderer() const override;

    void onOfferReady(const std::string&) override {}
    void onAnswerReady(const std::string&) override {}
    void onLocalCandidate(int32_t, const std::string&, const std::string&) override {}
    void onRendererChanged(rtclib::VideoRendererPtr renderer, rtclib::VideoRendererType type) override;
    void onConnected() override {}
    void onDisconnected() override {}
    void onError(const std::string& text) override;
    void onConnectionEvent() override {}
    void onRenegotiationNeeded(const rtclib::OfferOptions&) override {}
    void onClosed() override {}
    void onStatsReport(const std::string&) override {}
    void onRecordEvent(rtclib::VideoRecordPtr) override {}
    void onVideoFrame(rtclib::VideoFramePtr) override {}
    void onAudioData(rtclib::AudioDataPtr) override {}

private:
    void release();

    rtclib::IRtcConnection* m_connection = nullptr;
    mutable QMutex m_mutex;
    rtclib::VideoRendererPtr m_renderer;
};

} // namespace cvd::calls
