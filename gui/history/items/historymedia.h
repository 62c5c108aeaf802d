#pragma once

#include "gui/text/link.h"

#include <QCoreApplication>
#include <QList>
#include <QPoint>
#include <QSharedPointer>
#include <QString>

#include <memory>

class QPainter;

namespace cvd::base {
class CVMediaData;
class HistoryMessage;
} // namespace cvd::base

namespace cvd::mmedia {
class MediaTrack;
} // namespace cvd::mmedia

namespace cvd::gui {

class HistoryMessageView;

// The kinds of media items.
enum HistoryMediaType : int
{
    MediaDocument = 0,
    MediaPhoto = 1,
    MediaGallery = 2,
    MediaAudio = 3,
    MediaWebpage = 5,
    MediaGeoPoint = 6,
    MediaContact = 7,
    MediaGiphy = 8,
    MediaLongMessage = 9,
    MediaKeyboard = 10,
    MediaMultiChoice = 11,
};

// The part of a message bubble that shows its media: sizes, painting, click target and the
// download state of the media object(s) it shows. Owned by its message's view. Coordinates are
// relative to the item's top-left corner.
class HistoryMedia
{
    Q_DECLARE_TR_FUNCTIONS(History)

public:
    virtual ~HistoryMedia();

    HistoryMedia(const HistoryMedia&) = delete;
    HistoryMedia& operator=(const HistoryMedia&) = delete;

    // A new item of the same class for the same inputs, without owner.
    virtual std::unique_ptr<HistoryMedia> clone() const = 0;
    virtual int type() const = 0;
    virtual bool hitTest(int x, int y, base::LinkPtr& out);
    base::LinkPtr link() const { return m_link; }
    virtual void onMediaUpdated() = 0;
    virtual QString text() const = 0;
    virtual bool isEmpty() const { return false; }
    virtual bool hasFailed() const;
    // The message draws its time over the media when it has no text.
    virtual bool timeOverMedia() const { return false; }
    virtual bool showsTime() const { return true; }
    // Placed inside the bubble's padding rather than edge to edge.
    virtual bool isPadded() const { return true; }
    virtual bool isAboveText() const { return true; }
    virtual int resizeGetHeight(int availableWidth) = 0;
    virtual void paint(QPainter& painter, int x, int y) = 0;
    // The item as a row of a list of media outside a bubble.
    virtual void paintRow(QPainter&, int, int, int, int, bool) {}
    virtual bool isPlayable() const { return false; }
    virtual QSharedPointer<mmedia::MediaTrack> mediaTrack() { return {}; }
    virtual void play() {}
    virtual void stop() {}
    virtual void mouseMove(const QPoint&) {}
    virtual void mousePress(const QPoint&) {}
    virtual void mouseRelease(const QPoint&) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    HistoryMessageView* owner() const { return m_owner; }
    void setOwner(HistoryMessageView* owner);
    // The message the item shows: the one given, else its owner's; null for neither.
    base::HistoryMessage* parent() const;
    // For an item shown outside a message view.
    void setParent(base::HistoryMessage* message) { m_parent = message; }

    // The media shown, the gallery's entry i when there are several.
    base::CVMediaData* media(int i = 0) const;
    const QList<base::CVMediaData*>& mediaList() const { return m_mediaList; }
    qint64 mediaId() const;
    qint64 loadedSize(int i = 0) const;
    qint64 totalSize(int i = 0) const;
    float progress(int i = 0) const;
    bool isDownloaded(int i = 0) const;
    bool isBusy(int i = 0) const;

protected:
    explicit HistoryMedia(base::CVMediaData* media, QList<base::CVMediaData*> mediaList = {});

    virtual void onDetached(HistoryMessageView*) {}
    virtual void onAttached(HistoryMessageView*) {}
    void setLink(base::LinkPtr link) { m_link = std::move(link); }
    void setSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    // Repaints the owner message, when there is one.
    void repaintOwner() const;
    void relayoutOwner() const;
    bool ownerIsOutgoingBubble() const;
    int ownerTimeWidth() const;

private:
    base::CVMediaData* m_media;
    QList<base::CVMediaData*> m_mediaList;
    base::LinkPtr m_link;
    int m_width = 0;
    int m_height = 0;
    HistoryMessageView* m_owner = nullptr;
    base::HistoryMessage* m_parent = nullptr;
};

} // namespace cvd::gui
