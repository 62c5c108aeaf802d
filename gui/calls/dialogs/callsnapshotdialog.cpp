/*
 * Shows a participant's live video, freezes it into a picture on request and queues that picture
 * for upload with a description. m_state switches between the live view and the taken picture;
 * setState changes it together with the visible widgets, while layoutContent, paintContent and
 * save read it. onShown hands the renderers of the call to setRenderers, which also raises the
 * video quality, and the destructor puts the former quality back. A picture runs from takeSnapshot
 * through compose into m_snapshot, which is painted scaled down or up but uploaded in its composed
 * size.
 */
#include "gui/calls/dialogs/callsnapshotdialog.h"

#include "base/api/callsnapshot.h"
#include "base/calls/callentity.h"
#include "base/calls/callsmanager.h"
#include "base/files/callsnapshotuploadtask.h"
#include "base/files/filetask.h"
#include "base/files/filetasksmanager.h"
#include "gui/calls/videorendererwrapper.h"
#include "gui/calls/videowidget.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "mmedia/player.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int ContentWidth = 750;
constexpr int ContentHeight = 500;
constexpr int Gap = 16;
constexpr int Margin = 5;
constexpr int ShutterSound = 5;

IconButton* labelledButton(QWidget* parent, IconSlot icon, const QString& text)
{
    auto* button = new IconButton(parent, *guiStyle().icon(icon), px(30), StyleColor(Qt::transparent));
    button->setLabel(text, guiStyle().color(ColorSlot::DialogText), StyleFont(px(13), 0, 1), px(8));
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

CallSnapshotDialog::CallSnapshotDialog(const base::PeerId& peer, qint64 callId,
                                       const base::CallParticipantId& participant, qint32 videoSlot)
    : ContextDialog(QString(), QString(), guiStyle().dialogStyle(DialogKind::Default))
    , m_peer(peer)
    , m_callId(callId)
    , m_participant(participant)
    , m_videoSlot(videoSlot)
    , m_liveView(new VideoWidget(this, VideoWidget::Remote, StyleColor(Qt::white),
                                 guiStyle().color(ColorSlot::DialogText), VideoWidget::FullFrames))
    , m_ownVideo(new VideoRendererWrapper(this))
    , m_description(new LineInput(this, tr("Description"), 0, StyleFont(px(14), 0, 0),
                                  StyleFont(px(13), 0, 0), 0, LineInput::AnyText))
    , m_takeButton(labelledButton(this, IconSlot::SnapshotTake, tr("Take")))
    , m_saveButton(labelledButton(this, IconSlot::SnapshotSave, tr("Save")))
{
    setDialogId(QStringLiteral("dlg_call_snapshot"));
    setAccessibleName(tr("Snapshot"));
    setFlag(CloseButtonAlways, true);
    if (const StylePixmap* icon = guiStyle().icon(IconSlot::CameraError)) {
        m_liveView->setPlaceholder(icon->pixmap(), false);
    }
    m_liveView->setUpscaleAllowed(true);
    m_liveView->setVideoDisabled(false);
    m_liveView->setCameraHidden(false);
    m_liveView->setHoverEnabled(false);
    m_description->setAccessibleName(tr("Description"));
    connect(m_takeButton, &AbstractButton::clicked, this, &CallSnapshotDialog::onTakeClicked);
    connect(m_saveButton, &AbstractButton::clicked, this, &CallSnapshotDialog::save);
    connect(m_liveView, &VideoWidget::sizeChanged, this, &Dialog::relayout);
    // Comes last because it touches the view, the input and both buttons, which must exist by
    // then.
    setState(Live);
}

CallSnapshotDialog::~CallSnapshotDialog()
{
    // The subscription goes back to the quality its tile chose.
    calls::CallsManager* manager = calls::CallsManager::instance();
    // Restores only what setRenderers changed, and only while the slot still has a subscription;
    // None means there is no stream left to switch.
    if (m_previousSubstream && manager != nullptr &&
        manager->currentCall().subscriptionSubstream(m_videoSlot) != CallVideoSubstream::None) {
        manager->switchSubscriptionSubstream(m_videoSlot, *m_previousSubstream);
    }
}

void CallSnapshotDialog::onShown()
{
    // Without a call control no renderer is attached, and a later take fails for lack of a frame.
    if (const calls::CallControl* control = calls::CallControl::instance()) {
        setRenderers(control->renderer(rtclib::RemoteVideoRenderer, m_videoSlot),
                     control->renderer(rtclib::LocalCameraRenderer));
    }
}

void CallSnapshotDialog::setRenderers(const rtclib::VideoRendererPtr& remote,
                                      const rtclib::VideoRendererPtr& own)
{
    calls::CallsManager* manager = calls::CallsManager::instance();
    if (remote && manager != nullptr) {
        const CallVideoSubstream previous = manager->currentCall().subscriptionSubstream(m_videoSlot);
        // Only the first substream found is remembered. A second call of this method must not
        // overwrite it, or the destructor would restore the raised quality instead of the original
        // one.
        if (previous != CallVideoSubstream::High && !m_previousSubstream) {
            m_previousSubstream = previous;
            manager->switchSubscriptionSubstream(m_videoSlot, CallVideoSubstream::High);
        }
        m_liveView->setCameraRenderer(remote);
    }
    // What the call publishes of the own camera, read only while it is not muted there.
    m_ownVideo->setRenderer(own);
}

QImage CallSnapshotDialog::ownFrame() const
{
    const calls::CallsManager* manager = calls::CallsManager::instance();
    // Either way of muting the camera yields a null image, which makes compose leave the own
    // picture out.
    if (manager == nullptr || manager->currentCall().hasFlag(calls::CallEntity::CameraMuted) ||
        manager->currentCall().hasFlag(calls::CallEntity::CameraMutedForSharing)) {
        return QImage();
    }
    return m_ownVideo->frame();
}

QPixmap CallSnapshotDialog::compose(const QImage& remote, const QImage& own)
{
    // With a margin of 5, a remote frame of 1280x720 alone gives a picture of 1290x730, the margin
    // running round all sides.
    const int m = px(Margin);
    if (own.isNull()) {
        QPixmap picture(remote.width() + 2 * m, remote.height() + 2 * m);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        painter.drawImage(m, m, remote);
        return picture;
    }
    // The own frame is fitted into 40 percent of the remote size with its proportions kept: beside
    // a 1280x720 remote frame, an own frame of the same size becomes 512x288.
    const QImage scaled = own.scaled(int(remote.width() * 0.4), int(remote.height() * 0.4),
                                     Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Measures both frames side by side without margins, here 1792x720. The width then gets three
    // margins, left, middle and right, which gives 1807x730 with the own frame at x 1290.
    const QRect united =
        QRect(QPoint(0, 0), remote.size()).united(QRect(QPoint(remote.width(), 0), scaled.size()));
    QPixmap picture(united.width() + 3 * m, united.height() + 2 * m);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.drawImage(m, m, remote);
    painter.drawImage(2 * m + remote.width(), m, scaled);
    return picture;
}

bool CallSnapshotDialog::takeSnapshot()
{
    // The old picture goes first, so a failed attempt cannot leave it behind as if it were new.
    m_snapshot = QPixmap();
    if (mmedia::Player* player = mmedia::Player::instance()) {
        player->playSound(ShutterSound, false);
    }
    const QImage remote = m_liveView->frame();
    // A null frame means the view has no video to copy, and onTakeClicked then reports the
    // failure.
    if (remote.isNull()) {
        return false;
    }
    m_snapshot = compose(remote, ownFrame());
    return !m_snapshot.isNull();
}

void CallSnapshotDialog::onTakeClicked()
{
    // The same button takes and retakes. Going back to Live keeps m_snapshot in memory, but save
    // and paintContent ignore it until the state is Taken again.
    if (m_state == Taken) {
        setState(Live);
        return;
    }
    if (!takeSnapshot()) {
        UiFacade::instance()->showErrorMessage(tr("Unable to create snapshot"), QString());
        return;
    }
    setState(Taken);
}

void CallSnapshotDialog::save()
{
    // save is public, so it checks for itself that a picture is on display and that a context
    // exists for the upload.
    if (m_state != Taken || m_snapshot.isNull() || context() == nullptr) {
        return;
    }
    const base::CallSnapshot params{m_peer, m_callId, m_description->text(), m_participant};
    // The task gets the picture and its details, so the dialog closes at once and does not wait
    // for the upload.
    FileTasksManager::instance()->addTask(
        FileTaskPtr(new CallSnapshotUploadTask(context(), m_snapshot, params)));
    finish();
}

void CallSnapshotDialog::setState(int state)
{
    // Must be set before relayout and update, since the layout and the painting both choose by it.
    m_state = state;
    m_liveView->setVisible(state == Live);
    m_description->setVisible(state == Taken);
    m_saveButton->setVisible(state == Taken);
    m_takeButton->setLabel(state == Taken ? tr("Retake") : tr("Take"),
                           guiStyle().color(ColorSlot::DialogText), StyleFont(px(13), 0, 1), px(8));
    m_takeButton->setAccessibleName(state == Taken ? tr("Retake") : tr("Take"));
    // While a picture is on display, focus given to the dialog goes to the description; in the
    // live state there is no input to pass it to.
    setFocusProxy(state == Taken ? m_description : nullptr);
    relayout();
    update();
}

int CallSnapshotDialog::contentWidth() const
{
    return px(ContentWidth);
}

int CallSnapshotDialog::contentHeight() const
{
    return px(ContentHeight);
}

void CallSnapshotDialog::layoutContent()
{
    const int w = width();
    const int h = height();
    const QSize take = m_takeButton->sizeHint();
    const QSize saveSize = m_saveButton->sizeHint();
    const int liveHeight = qMax(0, h - px(Gap) - take.height());
    // The view is offered the free area, takes its own size from it, and is centred by the width
    // it really got, so these calls must keep their order.
    m_liveView->setPreferredSize(QSize(w, liveHeight), false);
    m_liveView->adjustSize();
    m_liveView->move((w - m_liveView->width()) / 2, 0);
    const int buttonsTop = h - take.height();
    const int inputHeight = m_description->sizeHint().height();
    m_description->setGeometry(0, buttonsTop - px(Gap) - inputHeight, w, inputHeight);
    if (m_state == Taken) {
        // Both buttons are centred as one block. With widths of 80 and 100, a gap of 16 and a
        // content width of 750, the block is 196 wide, starts at 277, and the second button stands
        // at 373.
        const int pair = saveSize.width() + px(Gap) + take.width();
        const int left = (w - pair) / 2;
        m_saveButton->setGeometry(left, h - saveSize.height(), saveSize.width(), saveSize.height());
        m_takeButton->setGeometry(left + saveSize.width() + px(Gap), buttonsTop, take.width(), take.height());
    } else {
        m_takeButton->setGeometry((w - take.width()) / 2, buttonsTop, take.width(), take.height());
    }
}

void CallSnapshotDialog::paintContent(QPainter& painter)
{
    if (m_state != Taken || m_snapshot.isNull()) {
        return;
    }
    // This is the space above the description less one gap. With a height of 500, an input of 40,
    // a button of 30 and gaps of 16 it is 398.
    const int available =
        height() - 2 * px(Gap) - m_description->sizeHint().height() - m_takeButton->sizeHint().height();
    if (available <= 0) {
        return;
    }
    // Scaling works on a copy made for each paint, so the fast mode costs no quality in the
    // uploaded picture.
    const QPixmap shown = m_snapshot.scaled(width(), available, Qt::KeepAspectRatio, Qt::FastTransformation);
    painter.drawPixmap((width() - shown.width()) / 2, (available - shown.height()) / 2, shown);
}

} // namespace cvd::gui
