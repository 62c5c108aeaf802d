/*
 * Builds the tiles of one chat's media list page by page. setHistory() empties everything, sets up
 * the layout for the type, adds tiles for the messages already known and asks the histories
 * manager for more; onMediaLoaded() then appends each further page and asks again until the view
 * is filled or the list is complete. Tiles hold plain pointers to media items owned by m_media, so
 * the tiles have to go first whenever both are dropped.
 */
#include "gui/media/overview/mediaoverviewcontent.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/historiesmanager.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/giphyresource.h"
#include "gui/history/items/historymedia.h"
#include "gui/history/items/historymediafactory.h"
#include "gui/media/overview/mediaoverviewitem.h"
#include "gui/media/overview/mediatypename.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/scaledpx.h"
#include "mmedia/player.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <limits>

namespace cvd::gui {

namespace {

constexpr int CatSound = 4;
constexpr int HeaderHeight = 24;

// 0 by 0, which the layout refuses, for a media without a picture: a video the photo list holds.
QSize photoSize(const base::CVPhotoMedia* photo)
{
    const QSharedPointer<base::AbstractPhoto> largest =
        photo != nullptr ? photo->largestPhoto(false) : nullptr;
    return largest ? QSize(largest->width(), largest->height()) : QSize(0, 0);
}

// Takes the selected resource, or else the first one present counting down from the highest slot.
// With no resource at all the size is 0 by 0.
QSize gifSize(const base::CVGiphyMedia* giphy)
{
    const base::GiphyResource* resource = giphy->selectedResource();
    for (int index = base::CVGiphyMedia::SlotCount - 1; resource == nullptr && index >= 0; --index) {
        resource = giphy->resource(index);
    }
    return resource != nullptr ? QSize(resource->width, resource->height) : QSize(0, 0);
}

} // namespace

MediaOverviewContent::MediaOverviewContent(QWidget* parent, QAbstractScrollArea* scrollArea,
                                           base::Context* context)
    : TileLayoutWidget(parent, px(60))
    , ContextMember(context)
    , m_scrollArea(scrollArea)
    , m_oldestSeen(std::numeric_limits<qint32>::max())
{
    // Only the size is fixed here; resizeEvent() moves the rectangle to the middle, and both
    // painting and the click test use it.
    if (const StylePixmap* cat = guiStyle().icon(IconSlot::Cat)) {
        m_emptyRect = QRect(0, 0, cat->width(), cat->height());
    }
    subscribe(context, true);
    if (m_scrollArea != nullptr) {
        connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &MediaOverviewContent::onScroll);
        connect(m_scrollArea->verticalScrollBar(), &QScrollBar::rangeChanged, this,
                &MediaOverviewContent::onScrollRangeChanged);
    }
}

MediaOverviewContent::~MediaOverviewContent()
{
    subscribe(context(), false);
    // The tiles go while m_media is still alive: members are destroyed only after this body, and
    // the tiles point into that map.
    TileLayout::clear();
}

void MediaOverviewContent::subscribe(base::Context* context, bool on)
{
    if (context == nullptr) {
        return;
    }
    if (base::HistoriesManager* manager = context->historiesManager()) {
        if (on) {
            manager->addSubscriber(this);
        } else {
            manager->removeSubscriber(this);
        }
    }
}

// By now context() is the new one, so the subscription to the old has to be ended through the
// argument. The list stays empty until the next setHistory(), as its messages belong to the old
// context.
void MediaOverviewContent::onContextChanged(base::Context* old)
{
    subscribe(old, false);
    subscribe(context(), true);
    clear();
}

void MediaOverviewContent::clear()
{
    // Tiles first, then the lookup map, then the media items they point at.
    TileLayout::clear();
    m_tiles.clear();
    m_media.clear();
    m_history = nullptr;
    // With the mark at the largest id, the next appendTiles() starts again from the newest
    // message.
    m_oldestSeen = std::numeric_limits<qint32>::max();
    update();
}

void MediaOverviewContent::setHistory(base::History* history, base::SharedMediaType mediaType)
{
    clear();
    m_history = history;
    m_mediaType = mediaType;
    // A screen reader names the list by its kind, as the title bar does.
    setAccessibleName(mediaTypeName(mediaType));
    // Photos and GIFs get rows 140 high with no fixed column count; the other types get a single
    // column of rows 60 high.
    const bool grid = mediaType == base::SharedMediaType::Photos || mediaType == base::SharedMediaType::Gifs;
    setRowHeight(px(grid ? 140 : 60));
    setFrameWidth(grid ? px(5) : 0);
    setColumns(grid ? 0 : 1);
    setTileSpacing(mediaType == base::SharedMediaType::Photos ? px(1) : 0);
    // The width has to be known before appendTiles(), which makes day headers as wide as the
    // layout.
    if (m_scrollArea != nullptr) {
        const QSize size = m_scrollArea->viewport()->size();
        resize(size);
        setAvailableWidth(size.width(), true);
    }
    appendTiles();
    loadMoreIfNeeded();
}

// Walks the ids from newest to oldest and adds only those below m_oldestSeen, so it can run again
// after each page. If the first run saw 30, 20 and 10, the mark is 10; when 7 and 4 arrive, the
// next run skips the first three and appends 7, then 4.
void MediaOverviewContent::appendTiles()
{
    if (m_history == nullptr || context() == nullptr) {
        return;
    }
    const QList<qint32> ids = m_history->mediaSlot(m_mediaType).keys();
    QDate lastDate;
    // The last tile's day carries over, so a page that goes on with the same day gets no second
    // header.
    if (count() > 0) {
        if (const auto* last = static_cast<const MediaOverviewItem*>(itemAt(count() - 1))) {
            lastDate = last->date().date();
        }
    }
    bool added = false;
    for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
        const qint32 id = *it;
        if (id >= m_oldestSeen) {
            continue;
        }
        // The mark moves before the checks below, so a message that yields no tile is not looked
        // up again on the next page.
        m_oldestSeen = id;
        base::HistoryMessage* message = model()->message({m_history->peerId(), id});
        if (message == nullptr || !message->hasMedia()) {
            continue;
        }
        std::unique_ptr<HistoryMedia> media = createHistoryMedia(*message);
        if (!media) {
            continue;
        }
        media->setParent(message);
        const QDateTime date = QDateTime::fromSecsSinceEpoch(message->date());
        if (date.date() != lastDate) {
            // A null media item makes this tile a day header. Its width is kept at 1 or more,
            // since the viewport may still have none.
            auto* header =
                new MediaOverviewItem(this, qMax(availableWidth(), 1), px(HeaderHeight), nullptr, -1, date);
            static_cast<TileLayoutItem*>(header)->setHoverable(false);
            if (!addItem(header)) {
                delete header;
            }
            lastDate = date.date();
        }
        const QList<base::CVPhotoMedia*>& gallery = message->galleryPhotos();
        // Each photo of a gallery gets its own tile under the photo's id. They all share one media
        // item and differ by the index k; a later insert replaces the earlier one in m_tiles.
        if (!gallery.isEmpty()) {
            for (int k = 0; k < gallery.size(); ++k) {
                const QSize size = photoSize(gallery.at(k));
                auto* tile = new MediaOverviewItem(this, size.width(), size.height(), media.get(), k, date);
                if (addItem(gallery.at(k)->id(), tile)) {
                    m_tiles.insert(message, tile);
                } else {
                    // A refused tile stays with the caller and has to be deleted here; an accepted
                    // one belongs to the layout.
                    delete tile;
                }
            }
        } else {
            // Only photos and GIFs are measured; other types pass 0 by 0.
            QSize size(0, 0);
            if (m_mediaType == base::SharedMediaType::Photos) {
                size = photoSize(dynamic_cast<base::CVPhotoMedia*>(message->media()));
            } else if (m_mediaType == base::SharedMediaType::Gifs) {
                if (const auto* giphy = dynamic_cast<base::CVGiphyMedia*>(message->media())) {
                    size = gifSize(giphy);
                }
            }
            auto* tile = new MediaOverviewItem(this, size.width(), size.height(), media.get(), -1, date);
            // Without a media id the message id serves as the key: media id 0 in message 57 gives
            // 57. onItemSelected() finds the tile by the same key.
            if (addItem(media->mediaId() != 0 ? media->mediaId() : qint64(id), tile)) {
                m_tiles.insert(message, tile);
            } else {
                delete tile;
            }
        }
        // Moving the pointer into the map leaves the item at its address, so the tiles made above
        // stay valid.
        m_media[message] = std::move(media);
        added = true;
    }
    if (added) {
        // Older pages bring more pictures: past the budget the registries let go of theirs.
        base::AbstractPhoto::checkMemory();
        update();
    }
}

// Asks for one more page if the list is incomplete and its end is near. The answer comes back
// through onMediaLoaded(), which calls this again, so short pages keep loading until they fill the
// view.
void MediaOverviewContent::loadMoreIfNeeded()
{
    if (m_history == nullptr || context() == nullptr || context()->isTemporary()) {
        return;
    }
    const base::SharedMediaType type = m_mediaType;
    if (m_history->isMediaComplete(type)) {
        return;
    }
    if (m_scrollArea != nullptr) {
        const QScrollBar* bar = m_scrollArea->verticalScrollBar();
        // A maximum of 0 means that nothing scrolls yet, so loading goes on. Otherwise, with a
        // maximum of 2000 and a height of 600, positions up to 1400 return and 1401 loads.
        if (bar->maximum() != 0 && bar->maximum() - m_scrollArea->height() >= bar->value()) {
            return;
        }
    }
    if (base::HistoriesManager* manager = context()->historiesManager()) {
        manager->loadMedia(m_history, type);
    }
}

void MediaOverviewContent::onScroll(int value)
{
    if (m_scrollArea != nullptr) {
        // The viewport's rectangle starts at 0, so shifting it by the scroll value gives the part
        // of the content in view.
        setVisibleRect(m_scrollArea->viewport()->rect().translated(0, value));
    }
    loadMoreIfNeeded();
}

void MediaOverviewContent::onScrollRangeChanged(int, int)
{
    loadMoreIfNeeded();
}

void MediaOverviewContent::onMediaLoaded(base::History* history, base::SharedMediaType type)
{
    // The manager may report a page for another chat, or for a type the user has since left;
    // neither belongs in these tiles.
    if (history != m_history || type != m_mediaType) {
        return;
    }
    appendTiles();
    loadMoreIfNeeded();
}

void MediaOverviewContent::onItemSelected(qint64 id)
{
    // The cast holds because appendTiles() adds no other kind of tile. Headers are added without
    // an id.
    const auto* tile = static_cast<const MediaOverviewItem*>(item(id));
    if (tile == nullptr) {
        return;
    }
    if (const base::LinkPtr link = tile->link()) {
        link->onClick();
    }
}

void MediaOverviewContent::onHistoryCleared(base::History* history)
{
    // The tiles' items point at the messages, which are gone by now.
    if (history != nullptr && history == m_history) {
        clear();
    }
}

void MediaOverviewContent::onHistoryIdUpdated(quint64)
{
    // A message's media changed (a download's progress, a photo loaded): the tiles show it.
    if (!UiFacade::instance()->isMediaPreviewVisible() && !m_tiles.isEmpty()) {
        update();
    }
}

void MediaOverviewContent::paintEvent(QPaintEvent* event)
{
    if (count() > 0) {
        TileLayoutWidget::paintEvent(event);
        return;
    }
    if (const StylePixmap* cat = guiStyle().icon(IconSlot::Cat); cat != nullptr && !cat->isNull()) {
        QPainter painter(this);
        painter.drawPixmap(m_emptyRect.topLeft(), cat->pixmap());
    }
}

void MediaOverviewContent::resizeEvent(QResizeEvent* event)
{
    m_emptyRect.moveCenter(QWidget::rect().center());
    TileLayoutWidget::resizeEvent(event);
}

void MediaOverviewContent::leaveEvent(QEvent* event)
{
    TileLayoutWidget::leaveEvent(event);
    setCursor(Qt::ArrowCursor);
    update();
}

void MediaOverviewContent::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // The cat takes clicks only while it can be seen, under the same empty-list condition as in
    // paintEvent().
    if (count() == 0 && m_emptyRect.contains(event->position().toPoint())) {
        mmedia::Player::instance()->playSound(CatSound, false);
    }
}

} // namespace cvd::gui
