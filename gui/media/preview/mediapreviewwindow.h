#pragma once

#include "base/context/contextmember.h"
#include "base/history/historiesmanagersubscriber.h"
#include "base/objects/mediaprobe.h"
#include "gui/media/preview/previewbutton.h"
#include "gui/screens/abstractmediapreview.h"
#include "gui/text/link.h"
#include "gui/widgets/animatedvalue.h"
#include "gui/widgets/mediacontrolsoverlay.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QSharedPointer>
#include <QTimer>

#include <memory>

namespace cvd::base {
class AbstractPhoto;
class CVDocumentMedia;
class CVFileMedia;
class CVPhotoMedia;
class History;
class HistoryMessage;
} // namespace cvd::base

namespace cvd::mmedia {
class MediaTrack;
class MediaTrackBase;
} // namespace cvd::mmedia

namespace cvd::gui {

class ContextMenu;
class HistoryMedia;
class TextButton;

// The full-screen viewer of a photo or GIF over a dimmed, translucent window. Shown for a message
// of a chat, it pages through the chat's media of the same type, photo by photo inside galleries,
// and asks for older media as the user nears the oldest one known. A video met while paging shows
// its still frame with a play icon and a control bar, which slide out of view with the buttons
// while it plays and the mouse rests. One per process, made by the UI facade; closing only hides it.
class MediaPreviewWindow : public AbstractMediaPreview,
                           public base::ContextMember,
                           public base::HistoriesManagerSubscriber
{
    Q_OBJECT

public:
    MediaPreviewWindow();
    ~MediaPreviewWindow() override;

    void open(base::SharedMediaType type, base::CVMediaData* media, base::HistoryItem* item,
              int galleryIndex) override;
    void closePreview() override;

    void showNext();
    void showPrevious();

    const QString& title() const { return m_title; }
    int position() const { return m_position; }
    qint32 messageId() const { return m_messageId; }
    int galleryIndex() const { return m_galleryIndex; }
    base::CVPhotoMedia* photoMedia() const { return m_photoMedia; }
    const PreviewButton& closeButton() const { return m_close; }
    const PreviewButton& previousButton() const { return m_previous; }
    const PreviewButton& nextButton() const { return m_next; }
    TextButton* senderButton() const { return m_sender; }
    TextButton* dateButton() const { return m_date; }
    // The painted button the keyboard is on (0 close, 1 previous, 2 next), -1 for none: Tab walks
    // the shown ones before the sender and the date, Return and Space press it.
    int focusedButton() const;
    void pressButton(int button);
    QRect photoRect() const { return m_photoRect; }
    QRect mediaRect() const { return m_mediaRect; }
    const QPixmap& scaledPixmap() const { return m_scaled; }
    // The open photo menu, null when none.
    ContextMenu* contextMenu() const;
    // A shown GIF whose first frame could not be read, so no paint tries again.
    bool isFrameUnavailable() const { return m_frameUnavailable; }
    // The shown document of a message, null for other media.
    base::CVDocumentMedia* shownDocument() const;
    HistoryMedia* documentItem() const { return m_documentItem.get(); }
    bool isVideoShown() const;
    // A video document that plays like a GIF, by itself and without a control bar.
    bool isAnimatedVideo() const;
    // A video is shown whose track has pictures: the control bar takes its presses.
    bool isVideoTrackShown() const;
    // The still frame was read from the downloaded file rather than the sender's thumbnail.
    bool isFrameLocal() const { return m_frameIsLocal; }
    const MediaControlsOverlay& controls() const { return m_controls; }
    // How far the buttons, texts and control bar are pushed out of view; 0 when in place.
    int slideOffset() const { return m_slide.value(); }
    int slideTarget() const { return m_slide.target(); }
    bool isIdleTimerActive() const { return m_idleTimer.isActive(); }
    // The shown video's track once its file is in; null otherwise.
    QSharedPointer<mmedia::MediaTrack> videoTrack() const { return m_track; }
    // The control bar is painted over the shown video.
    bool isControlBarShown() const;
    // A click at the point of the control bar, acted on as the bar acts on the mouse's.
    void clickControlBar(const QPoint& at);
    bool isOnControlBar(const QPoint& pos) const;

    void onContextCleared() override;
    void onContextChanged(base::Context* old) override;
    void onPeerInfoUpdated(quint64 key) override;
    bool isHistoriesListener() const override { return true; }
    void onHistoryIdUpdated(quint64) override { update(); }
    void onHistoryCleared(base::History* history) override;
    void onFileMediaLoaded(base::CVFileMedia* media) override;

    void onHistoryLoaded(base::History*) override {}
    void onHistoryLoadFailed(base::History*) override {}
    void onUnreadBarLoaded(base::History*) override {}
    void onLoadingChanged(base::History*) override {}
    void onMediaLoaded(base::History* history, base::SharedMediaType type) override;

public slots:
    void popupMenuDestroyed();
    void saveAs();
    void setAsProfilePhoto();
    void adjustContentSize();
    void onButtonSenderClicked();
    void onMouseUnmovedTimeout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const PreviewButton& button(int index) const;
    void setFocusedButton(int button);
    void reset();
    void showItem(qint32 messageId, int galleryIndex);
    void setTitle(const QString& title);
    void updateTitle(int delta);
    void layoutControls();
    void showContextMenu(const QPoint& globalPos);
    void placeOnScreen();
    void stopGif();
    // Stops what the player plays when a video is shown, else the shown GIF.
    void stopPlayback();
    // The shown message of the paged history, with media; null otherwise.
    base::HistoryMessage* messageById(qint32 id) const;
    bool isPersistentHistory() const;
    void setPhoto(base::CVPhotoMedia* photo);
    void loadGifFrame();
    // The still frame of a video document: its thumbnail at once and, once downloaded, its first
    // frame read from the file off the GUI thread.
    void loadVideoFrame(base::CVDocumentMedia* document);
    void onVideoFrameRead();
    void takeTrack();
    void paintPhoto(QPainter& painter);
    void paintGif(QPainter& painter);
    // The frame timer repaints the media while a download or a playback runs: their progress and
    // frames tell no window.
    void keepRepainting(bool on);
    // The card of a document without a picture: its icon, name and size.
    QSize cardSize(const base::CVDocumentMedia& document) const;
    // The control bar along the bottom of the shown video.
    void placeControls();
    void paintDocumentCard(QPainter& painter, const base::CVDocumentMedia& document);
    void paintVideo(QPainter& painter, base::CVDocumentMedia& document);
    void paintVideoFrame(QPainter& painter, mmedia::MediaTrackBase& track);
    void paintControls(QPainter& painter, const QSharedPointer<mmedia::MediaTrackBase>& track);
    void slideBack();
    void subscribe(base::Context* context, bool on);

    PreviewButton m_close;
    PreviewButton m_previous;
    PreviewButton m_next;
    AnimatedValue<int> m_loadedBytes;
    AnimatedValue<unsigned short> m_spinner;
    QSharedPointer<base::AbstractPhoto> m_large;
    QSharedPointer<base::AbstractPhoto> m_small;
    int m_galleryIndex = -1;
    QPixmap m_scaled;
    QRect m_photoRect;
    QRect m_mediaRect;
    QImage m_frameImage;
    // The frame counter of the video frame last copied into the frame image.
    qint64 m_frameSerial = -1;
    // Repaints a playing GIF or video, whose frames tell no window of their own.
    QTimer m_frameTimer;
    AnimatedValue<int> m_slide;
    MediaControlsOverlay m_controls{MediaControlsOverlay::Bar};
    QTimer m_idleTimer;
    // Photos or Gifs: the chat's list the window steps through.
    base::SharedMediaType m_mediaType = base::SharedMediaType::Photos;
    base::CVPhotoMedia* m_photoMedia = nullptr;
    // The GIF shown, an item of its own made from the message.
    std::unique_ptr<HistoryMedia> m_gifItem;
    bool m_frameUnavailable = false;
    // The shown document, an item of its own made from the message.
    std::unique_ptr<HistoryMedia> m_documentItem;
    // The shown video's track, held while it is shown.
    QSharedPointer<mmedia::MediaTrack> m_track;
    QFutureWatcher<base::VideoAttributes> m_frameProbe;
    // The file whose first frame was asked for, so that each paint does not ask again.
    QString m_probedPath;
    base::LinkPtr m_hoveredLink;
    bool m_pressedOnMedia = false;
    bool m_frameIsLocal = false;
    base::History* m_history = nullptr;
    qint32 m_messageId = -1;
    int m_position = -1;
    QString m_title;
    QPointer<ContextMenu> m_menu;
    TextButton* m_sender = nullptr;
    TextButton* m_date = nullptr;
    int m_focusedButton = -1;
};

} // namespace cvd::gui
