/*
 * Turns the requests of the video surfaces into lines of text in one list, in call order, so a
 * test compares strings. Microphone, desktop sharing and whole-call recording also change the call
 * record or the recording state, while the other requests leave just their line. Answers to the
 * surfaces come from public fields that a test sets beforehand.
 */
#pragma once

#include "base/calls/callentity.h"
#include "calls/rtclib/rtctypes.h"
#include "tests/support/recordingcallsmanager.h"

#include <QObject>
#include <QStringList>

// The process-wide calls manager as the video surfaces see it: the renderer, mute and
// subscription signals the test emits, and the subscription requests written down.
class SurfaceCallsManager : public RecordingCallsManager
{
public:
    // Opens the base class's mutable call record, so a test can set flags, SDP and candidates
    // without a request being written down.
    cvd::calls::CallEntity& record() { return mutableCall(); }

    QStringList requests;
    bool anotherVideoFound = true;
    bool recordingAccepted = true;
    bool recording = false;
    QList<cvd::tsubscriptionid> subscriptionIds;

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
        // The flag is flipped before the signal goes out, so a slot that reads the record finds
        // the value it was sent.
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
        // The source is in the record before SharingOff is cleared, so whoever reacts to the flag
        // finds it there.
        record().setDesktopCaptureSource(sourceId);
        record().setFlag(cvd::calls::CallEntity::SharingOff, false);
    }
    // An accepted switch changes the recording and tells it, as the engine does.
    bool setRecordingEnabled(bool enabled, const QString& path) override
    {
        requests.append(QStringLiteral("record %1 %2").arg(int(enabled)).arg(path));
        // A refused switch still leaves its line in requests, but no state changes and no signal
        // is emitted.
        if (recordingAccepted) {
            setRecording(enabled);
        }
        return recordingAccepted;
    }
    bool isRecording() const override { return recording; }
    void setRecording(bool on)
    {
        // Asking twice for the same state emits once. The field is set first, so slots calling
        // isRecording() get the new value.
        if (on != recording) {
            recording = on;
            emit recordingChanged(on);
        }
    }
    void setRecordingEnabled(const cvd::base::CallParticipantId& participant, bool enabled,
                             const QString& path) override
    {
        // Participant 5 switched on with path "a" gives "record participant 5 1 a"; the whole
        // call's recording state stays as it was.
        requests.append(
            QStringLiteral("record participant %1 %2 %3").arg(participant.id).arg(int(enabled)).arg(path));
    }
    bool switchToAnotherVideo(qint32 subscriptionId) override
    {
        requests.append(QStringLiteral("another %1").arg(subscriptionId));
        return anotherVideoFound;
    }
    QList<cvd::tsubscriptionid> subscriptions() const override { return subscriptionIds; }
};
