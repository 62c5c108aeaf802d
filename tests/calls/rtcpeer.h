#pragma once

#include "calls/rtclib/irtcconnection.h"
#include "calls/rtclib/irtcconnectionevents.h"
#include "calls/rtclib/rtclib.h"
#include "calls/signalingpayloads.h"

#include <QMetaObject>
#include <QObject>
#include <QStringList>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Counts the frames of a renderer and keeps the mean colour of the last one (B, G, R), with its
// size and the size of its source, and the renderer's errors.
class FrameProbe : public cvd::rtclib::IVideoFrameSink
{
public:
    void onScaledFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride,
                       int32_t sourceWidth, int32_t sourceHeight,
                       const std::shared_ptr<const void>& hold) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_size = {width, height, sourceWidth, sourceHeight};
        }
        onHeldFrame(data, size, width, height, stride, hold);
    }

    // Width, height, source width, source height of the last frame.
    std::array<int32_t, 4> lastSize()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_size;
    }

    void onFrame(const uint8_t* data, size_t, int32_t width, int32_t height, int32_t stride) override
    {
        double sum[3] = {0, 0, 0};
        for (int32_t y = 0; y < height; y += 8) {
            for (int32_t x = 0; x < width; x += 8) {
                const uint8_t* pixel = data + y * stride + x * 4;
                for (int c = 0; c < 3; ++c) {
                    sum[c] += pixel[c];
                }
            }
        }
        const double count = double(((height + 7) / 8) * ((width + 7) / 8));
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int c = 0; c < 3; ++c) {
            m_mean[c] = sum[c] / count;
        }
        ++m_frames;
    }

    int frames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    double mean(int channel)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mean[channel];
    }
    void onError(const std::string& description) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_errors.push_back(description);
    }
    std::vector<std::string> errors()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_errors;
    }

    bool isBlack() { return frames() > 0 && mean(0) < 30 && mean(1) < 30 && mean(2) < 30; }
    // The channel that dominates the last frame: 0 blue, 1 green, 2 red.
    bool dominates(int channel)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames > 0 && m_mean[channel] > 150 && m_mean[(channel + 1) % 3] < 90 &&
               m_mean[(channel + 2) % 3] < 90;
    }

private:
    std::mutex m_mutex;
    int m_frames = 0;
    double m_mean[3] = {0, 0, 0};
    std::array<int32_t, 4> m_size = {0, 0, 0, 0};
    std::vector<std::string> m_errors;
};

// Stops the library thread that reaches it until it is opened (or a long while has passed): on
// webrtcbin's thread, the operations asked meanwhile wait behind the one it holds.
class ThreadHold
{
public:
    void reach()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_reached = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_open; });
    }
    bool reached()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_reached;
    }
    void open()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_reached = false;
    bool m_open = false;
};

// One side of a call inside the test: its events come back on the test's thread, and the
// signaling goes straight to the other side.
class RtcPeer : public QObject, public cvd::rtclib::IRtcConnectionEvents
{
    Q_OBJECT

public:
    cvd::rtclib::IRtcConnection* connection = nullptr;
    RtcPeer* other = nullptr;
    bool connected = false;
    QStringList errors;
    QStringList candidates;
    QStringList statsReports;
    cvd::rtclib::VideoRendererPtr renderers[4];
    FrameProbe remoteFrames;
    FrameProbe remoteScreen;
    std::atomic<int> connections{0};
    std::atomic<int> connectionEvents{0};
    std::atomic<int> remoteAudioBuffers{0};
    std::atomic<double> remoteAudioRms{0};
    std::atomic<int> renegotiations{0};
    std::atomic<int> answers{0};
    std::atomic<int> keyFrameWidth{0};
    std::atomic<int> decodedFrameWidth{0};
    std::atomic<int> localFrameWidth{0};
    // The recorder's decoded pictures of each stream, and whether each was timed, never before the one
    // before it.
    std::atomic<int> recordedFrames[2] = {0, 0};
    std::atomic<int64_t> recordedAtUs[2] = {0, 0};
    std::atomic<bool> recordedInOrder{true};
    std::atomic<int> eventsAfterRelease{0};
    std::atomic<bool> released{false};
    // While set, offers are kept here instead of going to the other side.
    bool holdOffers = false;
    QStringList heldOffers;
    // How many answers this side had handed out when each of its offers was ready.
    QList<int> answersAtOffers;

    // The next statistics report holds the thread that delivers it, webrtcbin's; once opened,
    // that thread does what is given, still in the delivery.
    void holdNextStatistics(std::shared_ptr<ThreadHold> hold, std::function<void()> then = {})
    {
        const std::lock_guard<std::mutex> lock(m_holdMutex);
        m_statisticsHold = std::move(hold);
        m_afterStatisticsHold = std::move(then);
    }

    void onOfferReady(const std::string& sdp) override
    {
        note();
        later([this, sdp, answered = answers.load()] {
            answersAtOffers.append(answered);
            if (holdOffers) {
                heldOffers.append(QString::fromStdString(sdp));
            } else if (other && other->connection) {
                other->connection->setRemoteDescription(sdp, true);
                other->connection->createAnswer();
            }
        });
    }
    // The next answer holds the thread that hands it out, webrtcbin's, once it has asked for the
    // answer to be set.
    void holdNextAnswer(std::shared_ptr<ThreadHold> hold)
    {
        const std::lock_guard<std::mutex> lock(m_holdMutex);
        m_answerHold = std::move(hold);
    }

    void onAnswerReady(const std::string& sdp) override
    {
        note();
        std::shared_ptr<ThreadHold> hold;
        {
            const std::lock_guard<std::mutex> lock(m_holdMutex);
            hold = std::exchange(m_answerHold, {});
        }
        if (hold) {
            hold->reach();
        }
        ++answers;
        later([this, sdp] {
            if (other && other->connection) {
                other->connection->setRemoteDescription(sdp, false);
            }
        });
    }
    void onLocalCandidate(int32_t index, const std::string&, const std::string& candidate) override
    {
        note();
        later([this, index, candidate] {
            candidates.append(QString::fromStdString(candidate));
            if (other && other->connection) {
                other->connection->addIceCandidate(candidate, index);
            }
        });
    }
    void onRendererChanged(cvd::rtclib::VideoRendererPtr renderer,
                           cvd::rtclib::VideoRendererType type) override
    {
        note();
        if (renderer && type == cvd::rtclib::RemoteVideoRenderer) {
            renderer->setSink(&remoteFrames);
        } else if (renderer && type == cvd::rtclib::RemoteScreenRenderer) {
            renderer->setSink(&remoteScreen);
        }
        later([this, renderer, type] { renderers[type] = renderer; });
    }
    void onConnected() override
    {
        note();
        ++connections;
        later([this] { connected = true; });
    }
    void onDisconnected() override
    {
        note();
        later([this] { connected = false; });
    }
    void onError(const std::string& text) override
    {
        note();
        later([this, text] { errors.append(QString::fromStdString(text)); });
    }
    void onConnectionEvent() override
    {
        note();
        ++connectionEvents;
    }
    void onRenegotiationNeeded(const cvd::rtclib::OfferOptions& options) override
    {
        note();
        if (options.iceRestart) {
            ++renegotiations;
        }
    }
    void onClosed() override { note(); }
    void onStatsReport(const std::string& report) override
    {
        note();
        std::shared_ptr<ThreadHold> hold;
        std::function<void()> then;
        {
            const std::lock_guard<std::mutex> lock(m_holdMutex);
            hold = std::exchange(m_statisticsHold, {});
            then = std::exchange(m_afterStatisticsHold, {});
        }
        if (hold) {
            hold->reach();
        }
        if (then) {
            then();
        }
        later([this, report] { statsReports.append(QString::fromStdString(report)); });
    }
    void onRecordEvent(cvd::rtclib::VideoRecordPtr record) override
    {
        note();
        if (record->keyFrame && record->stream == 1) {
            keyFrameWidth = record->width;
        }
    }
    void onVideoFrame(cvd::rtclib::VideoFramePtr frame) override
    {
        note();
        if (frame->data.size() != size_t(frame->stride) * size_t(frame->height)) {
            return;
        }
        if (frame->stream == 1) {
            decodedFrameWidth = frame->width;
        } else if (frame->stream == 0) {
            localFrameWidth = frame->width;
        }
        if (frame->stream == 0 || frame->stream == 1) {
            if (frame->timestampUs <= 0 ||
                frame->timestampUs < recordedAtUs[frame->stream].exchange(frame->timestampUs)) {
                recordedInOrder = false;
            }
            ++recordedFrames[frame->stream];
        }
    }
    void onAudioData(cvd::rtclib::AudioDataPtr data) override
    {
        note();
        if (data->source != 1 || data->samples.empty()) {
            return;
        }
        double sum = 0;
        for (int16_t sample : data->samples) {
            sum += double(sample) * sample;
        }
        remoteAudioRms = std::sqrt(sum / double(data->samples.size())) / 32768.0;
        ++remoteAudioBuffers;
    }

private:
    void note()
    {
        if (released.load()) {
            ++eventsAfterRelease;
        }
    }
    template <typename F> void later(F f) { QMetaObject::invokeMethod(this, f, Qt::QueuedConnection); }

    std::mutex m_holdMutex;
    std::shared_ptr<ThreadHold> m_statisticsHold;
    std::function<void()> m_afterStatisticsHold;
    std::shared_ptr<ThreadHold> m_answerHold;
};

// The events of a connection a test plays whose signaling the test carries itself: candidates
// and the connected state come back on the test's thread, the remote picture and sound are
// measured; the descriptions are the subclass's.
class SignaledConnection : public QObject, public cvd::rtclib::IRtcConnectionEvents
{
public:
    QList<cvd::calls::payload::Candidate> candidates;
    bool connected = false;
    FrameProbe remoteFrames;
    FrameProbe remoteScreen;
    std::atomic<double> remoteAudioRms{0};

    void onLocalCandidate(int32_t index, const std::string&, const std::string& candidate) override
    {
        later([this, index, candidate] { candidates.append({QString::fromStdString(candidate), index}); });
    }
    void onRendererChanged(cvd::rtclib::VideoRendererPtr renderer,
                           cvd::rtclib::VideoRendererType type) override
    {
        if (renderer && type == cvd::rtclib::RemoteVideoRenderer) {
            renderer->setSink(&remoteFrames);
        } else if (renderer && type == cvd::rtclib::RemoteScreenRenderer) {
            renderer->setSink(&remoteScreen);
        }
    }
    void onConnected() override
    {
        later([this] { connected = true; });
    }
    void onDisconnected() override {}
    void onError(const std::string&) override {}
    void onConnectionEvent() override {}
    void onRenegotiationNeeded(const cvd::rtclib::OfferOptions&) override {}
    void onClosed() override {}
    void onStatsReport(const std::string&) override {}
    void onRecordEvent(cvd::rtclib::VideoRecordPtr) override {}
    void onVideoFrame(cvd::rtclib::VideoFramePtr) override {}
    void onAudioData(cvd::rtclib::AudioDataPtr data) override
    {
        if (data->source != 1 || data->samples.empty()) {
            return;
        }
        double sum = 0;
        for (const int16_t sample : data->samples) {
            sum += double(sample) * sample;
        }
        remoteAudioRms = std::sqrt(sum / double(data->samples.size())) / 32768.0;
    }

protected:
    template <typename F> void later(F f) { QMetaObject::invokeMethod(this, f, Qt::QueuedConnection); }
};

// Releases the peer's connection, when it still has one, as the scope ends.
struct Released
{
    RtcPeer* peer;
    ~Released()
    {
        if (peer->connection) {
            cvd::rtclib::GetRtcManager()->releaseConnection(peer->connection);
            peer->connection = nullptr;
        }
    }
};

// Two peers that signal each other through their own connections, released however the test ends.
struct PeerPair
{
    explicit PeerPair(cvd::rtclib::IRtcManager* manager)
    {
        a.other = &b;
        b.other = &a;
        a.connection = manager->createConnection(&a, cvd::rtclib::ConnectionOptions());
        b.connection = manager->createConnection(&b, cvd::rtclib::ConnectionOptions());
    }
    PeerPair(const PeerPair&) = delete;
    PeerPair& operator=(const PeerPair&) = delete;

    // Both connected, each having shown more than that many of the other's frames.
    bool framesFlow(int frames)
    {
        return a.connected && b.connected && a.remoteFrames.frames() > frames &&
               b.remoteFrames.frames() > frames;
    }

    RtcPeer a;
    RtcPeer b;
    const Released releaseA{&a};
    const Released releaseB{&b};
};
