#pragma once

#include "base/calls/callentity.h"
#include "calls/rtclib/rtctypes.h"
#include "tests/support/recordingcallsmanager.h"

#include <QObject>
#include <QStringList>

// The process-wide calls manager as the video surfaces see it: the renderer, mute and
// subscription signals the test emits, and the subscription requests written down.
class SurfaceCallsManager : public QObject, public RecordingCallsManager
{
    Q_OBJECT

public:
    cvd::calls::CallEntity& record() { return mutableCall(); }

    QStringList requests;
    bool anotherVideoFound = true;
    bool recordingAccepted = true;
    bool recording = false;
    QList<cvd::tsubscriptionid> subscriptionIds;

public slots:
    void switchSubscriptionTo(qint32 subscriptionId, cvd::base::CallParticipantId participant) override
    {
        requests.append(QStringLiteral("switch %1 %2").arg(subscriptionId).arg(participant.id));
    }
    void switchSubscriptionSubstream(qint32 subscriptionId, cvd::CallVideoSubstream substream) override
    {
        requests.append(QStringLiteral("substream %1 %2").arg(subscriptionId).arg(int(substream)));
    }
    void unsubscribeVideo(qint32 subscriptionId) override
    {
        requests.append(QStringLiteral("unsubscribe %1").arg(subscriptionId));
    }
    void switchMicrophone() override
    {
        requests.append(QStringLiteral("microphone"));
        record().setFlag(cvd::calls::CallEntity::MicrophoneMuted,
                         !record().hasFlag(cvd::calls::CallEntity::MicrophoneMuted));
        emit audioMuteChanged(record().hasFlag(cvd::calls::CallEntity::MicrophoneMuted));
    }
    void acceptCall() override { requests.append(QStringLiteral("accept")); }
    void switchCamera() override { requests.append(QStringLiteral("camera")); }
    // Sharing starts at once, as the engine reports it.
    void enableDesktopSharing(cvd::rtclib::DesktopCaptureSourceId sourceId) override
    {
        requests.append(QStringLiteral("share %1").arg(sourceId.sourceId));
        record().setDesktopCaptureSource(sourceId);
        record().setFlag(cvd::calls::CallEntity::SharingOff, false);
    }
    // An accepted switch changes the recording and tells it, as the engine does.
    bool setRecordingEnabled(bool enabled, const QString& path)
    {
        requests.append(QStringLiteral("record %1 %2").arg(int(enabled)).arg(path));
        if (recordingAccepted) {
            setRecording(enabled);
        }
        return recordingAccepted;
    }
    bool isRecording() const { return recording; }
    void setRecording(bool on)
    {
        if (on != recording) {
            recording = on;
            emit recordingChanged(on);
        }
    }
    // Two overloads of one arity: the caller's argument types choose.
    void setRecordingEnabled(qint32 subscriptionId, bool enabled, const QString& path)
    {
        requests.append(
            QStringLiteral("record subscription %1 %2 %3").arg(subscriptionId).arg(int(enabled)).arg(path));
    }
    void setRecordingEnabled(const cvd::base::CallParticipantId& participant, bool enabled,
                             const QString& path)
    {
        requests.append(
            QStringLiteral("record participant %1 %2 %3").arg(participant.id).arg(int(enabled)).arg(path));
    }
    bool switchToAnotherVideo(qint32 subscriptionId) override
    {
        requests.append(QStringLiteral("another %1").arg(subscriptionId));
        return anotherVideoFound;
    }
    QList<cvd::tsubscriptionid> subscriptions() const { return subscriptionIds; }

    // Spelled as the engine spells them: the surfaces connect to them by name.
signals:
    void rendererChanged(cvd::rtclib::VideoRendererPtr renderer, cvd::rtclib::VideoRendererType type);
    void subscriptionRendererChanged(cvd::tsubscriptionid subscriptionId,
                                     cvd::rtclib::VideoRendererPtr renderer,
                                     cvd::rtclib::VideoRendererType type);
    void videoMuteChanged(cvd::rtclib::VideoRendererType type, bool isMuted);
    void audioMuteChanged(bool isMuted);
    void subscriptionVideoMuteChanged(cvd::tsubscriptionid subscriptionId, bool videoMuted);
    void subscriptionVideoSwitched(cvd::tsubscriptionid subscriptionId,
                                   cvd::base::CallParticipantId participantId);
    void subscriptionCreated(cvd::tsubscriptionid subscriptionId);
    void subscriptionRemoved(cvd::tsubscriptionid subscriptionId);
    void statsTextReport(cvd::CallRtc rtcType, cvd::tsubscriptionid subscriptionId, QString textReport);
    void recordingChanged(bool recording);
};
