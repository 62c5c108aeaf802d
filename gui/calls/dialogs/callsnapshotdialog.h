#pragma once

#include "base/calls/callstates.h"
#include "base/calls/videorenderertype.h"
#include "base/objects/callparticipantid.h"
#include "base/objects/peerid.h"
#include "gui/widgets/contextdialog.h"

#include <QPixmap>

#include <optional>

namespace cvd::gui {

class IconButton;
class LineInput;
class VideoRendererWrapper;
class VideoWidget;

// A still picture of one participant's video in a conference, with a description, saved on the
// server with the call. The user's own camera is added only as the call shares it: never while
// it is muted there, and no camera is started for the picture.
class CallSnapshotDialog : public ContextDialog
{
    Q_OBJECT

public:
    enum State : int
    {
        Live = 0,
        Taken = 1,
    };

    CallSnapshotDialog(const base::PeerId& peer, qint64 callId, const base::CallParticipantId& participant,
                       qint32 videoSlot);
    ~CallSnapshotDialog() override;

    const base::CallParticipantId& participant() const { return m_participant; }
    qint32 videoSlot() const { return m_videoSlot; }
    int state() const { return m_state; }
    const QPixmap& snapshot() const { return m_snapshot; }
    VideoWidget* liveView() const { return m_liveView; }
    LineInput* description() const { return m_description; }
    IconButton* takeButton() const { return m_takeButton; }
    IconButton* saveButton() const { return m_saveButton; }

    // The picture of the remote frame with the own frame beside it, when there is one.
    static QPixmap compose(const QImage& remote, const QImage& own);

    // Takes the participant's video from the calls engine, and the own camera as the call publishes it.
    void onShown() override;
    // The participant's video, shown in its high quality while the dialog is open, and the own
    // camera the call publishes.
    void setRenderers(const rtclib::VideoRendererPtr& remote, const rtclib::VideoRendererPtr& own);
    int contentWidth() const override;
    int contentHeight() const override;
    void layoutContent() override;
    void paintContent(QPainter& painter) override;

    void save();

private:
    void setState(int state);
    void onTakeClicked();
    bool takeSnapshot();
    QImage ownFrame() const;

    const base::PeerId m_peer;
    const qint64 m_callId;
    const base::CallParticipantId m_participant;
    const qint32 m_videoSlot;
    int m_state = Live;
    // The substream the subscription had before the dialog asked for the high one; empty when unchanged.
    std::optional<CallVideoSubstream> m_previousSubstream;
    QPixmap m_snapshot;
    VideoWidget* m_liveView;
    VideoRendererWrapper* m_ownVideo;
    LineInput* m_description;
    IconButton* m_takeButton;
    IconButton* m_saveButton;
};

} // namespace cvd::gui
