#pragma once

#include "base/calls/callstates.h"
#include "base/calls/turnconfig.h"
#include "calls/rtclib/irtcconnection.h"
#include "calls/rtclib/irtcconnectionevents.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

class QTimer;

namespace cvd::calls {

class CallEntity;

// One media connection of the calls library for the calls manager: creates and releases it,
// hands it signaling payloads and media commands, and turns its events into signals. The events
// come on the library's threads, so the signals are emitted there and received queued; while a
// connection does not come up, negotiation restarts every 5 s, a few times.
class RtcProxy : public QObject, public rtclib::IRtcConnectionEvents
{
    Q_OBJECT

public:
    static constexpr int RenegotiationIntervalMs = 5000;
    // Ticks without coming up before the connection is given up as failed.
    static constexpr int MaxRenegotiations = 6;

    enum State : int
    {
        None = 0,
        Created = 1,
        Connected = 2,
        Disconnected = 3,
        Negotiating = 4,
        Failed = 5,
    };

    RtcProxy(CallRtc rtcType, tsubscriptionid subscriptionId, QObject* parent = nullptr);
    ~RtcProxy() override;

    // The library's media flags of a connection of this kind for the call.
    static qint32 mediaFlags(CallRtc rtcType, const CallEntity& call);

    bool createConnection(const CallEntity& call);
    // createConnection, then the call's screen source (or the screen off).
    bool startConnection(const CallEntity& call);
    void createOffer();
    // False for a payload without SDP; an offer is answered.
    bool setRemoteSdp(const QString& payload, bool isOffer);
    // False for a payload that is no candidate; a filtered candidate is skipped.
    bool addRemoteCandidate(const QString& payload);
    void setTurnServers(const QList<TurnConfig>& servers, bool relayOnly);
    void startDesktopCapture(const rtclib::DesktopCaptureSourceId& source);
    void setAudioEnabled(bool on);
    void setCameraEnabled(bool on);
    void setScreenEnabled(bool on);
    rtclib::VideoRendererPtr renderer(rtclib::VideoRendererType type) const;
    // Starts or stops recording this connection into the call recorders (-1 off, 0 audio only,
    // 1 local video, 2 remote video, 3 both) in the folder; false without a connected connection,
    // for the mode already set, or when a recorder cannot start.
    bool setRecordMode(qint32 mode, bool encoded, const QString& location);
    qint32 recordMode() const { return m_recordMode.load(); }
    // The folder of the running recording; empty while none runs.
    const QString& recordLocation() const { return m_recordLocation; }
    // Stops the media and emits closed; the connection stays until release.
    void close();
    void release();

    CallRtc rtcType() const { return m_rtcType; }
    tsubscriptionid subscriptionId() const { return m_subscriptionId; }
    bool remoteSdpSet() const { return m_remoteSdpSet.load(); }
    bool hasConnection() const { return m_state.load() != None; }
    bool isNegotiating() const { return m_state.load() == Negotiating; }
    int state() const { return m_state.load(); }

    void onOfferReady(const std::string& sdp) override;
    void onAnswerReady(const std::string& sdp) override;
    void onLocalCandidate(int32_t mediaIndex, const std::string& mid, const std::string& candidate) override;
    void onRendererChanged(rtclib::VideoRendererPtr renderer, rtclib::VideoRendererType type) override;
    void onConnected() override;
    void onDisconnected() override;
    void onError(const std::string& text) override;
    void onConnectionEvent() override;
    void onRenegotiationNeeded(const rtclib::OfferOptions& options) override;
    void onClosed() override;
    void onStatsReport(const std::string& text) override;
    void onRecordEvent(rtclib::VideoRecordPtr record) override;
    void onVideoFrame(rtclib::VideoFramePtr frame) override;
    void onAudioData(rtclib::AudioDataPtr data) override;

signals:
    void offerReady(QString payload);
    void answerReady(QString payload, cvd::tsubscriptionid subscriptionId);
    void candidateReady(QString payload, cvd::tsubscriptionid subscriptionId);
    void rendererChanged(cvd::rtclib::VideoRendererPtr renderer, cvd::rtclib::VideoRendererType type);
    void subscriptionRendererChanged(cvd::tsubscriptionid subscriptionId,
                                     cvd::rtclib::VideoRendererPtr renderer,
                                     cvd::rtclib::VideoRendererType type);
    void statsTextReportReady(QString report);
    void connected();
    void disconnected();
    void error(QString error);
    void closed();

private slots:
    void startRenegotiationTimer();
    void stopRenegotiationTimer();
    void sendSubscribtionRenegotiationRequest();

private:
    bool isUsable() const { return m_connection != nullptr && m_state.load() != None; }
    // Moves an open connection to the state; what a closed one's library still delivers leaves it closed.
    bool leaveOpen(int state);
    // A new offer of the connection, whose remote description is to come.
    void negotiateAgain();
    void renegotiationTick();
    // Resets every recorder that records this connection, or no particular one as well.
    void resetRecorders(bool alsoUnowned);
    // Hands the recorders no more media; returns once none is on its way to them.
    void stopRecording();

    const CallRtc m_rtcType;
    const tsubscriptionid m_subscriptionId;
    rtclib::IRtcConnection* m_connection = nullptr;
    std::atomic<int> m_state{None};
    std::atomic<bool> m_remoteSdpSet{false};
    QTimer* m_renegotiationTimer = nullptr;
    // Read on the library's threads.
    std::atomic<qint32> m_recordMode{-1};
    // Held while media goes to the recorders (the pending audio with it) and while the recording
    // stops: a recorder is not reset under media on its way to it.
    std::mutex m_recordingMutex;
    QString m_recordLocation;
    // Each audio source's samples not yet handed on: the recorders mix 10 ms blocks of both
    // sources, whatever sizes the library delivers.
    struct PendingAudio
    {
        std::vector<int16_t> samples;
        int32_t sampleRate = 0;
        int32_t channels = 0;
    };
    PendingAudio m_pendingAudio[2];
    // Ticks since the connection last came up, failed or was closed; GUI thread.
    int m_renegotiations = 0;
};

} // namespace cvd::calls
