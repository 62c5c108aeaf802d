/*
 * Fills a tile grid with GIFs or stickers, page by page, from typed searches or, with an empty
 * query, from the trending list. A new search clears the grid and its counters, then asks for the
 * first page; the answer comes back through a callback, moves the offset on and turns the media it
 * brings into tiles that own them. The offset, the total and the last query decide whether another
 * page may be asked for. The first page of a typed search also has a timer running beside it.
 */
#include "gui/history/giphybrowsercontent.h"

#include "base/api/apiwrapper.h"
#include "base/api/foundgifs.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/files/httploadmanager.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/giphyresource.h"
#include "core/applog.h"
#include "gui/history/giphyitem.h"
#include "gui/style/guistyle.h"
#include "mmedia/player.h"
#include "tl/core/error.h"

#include <QLocale>
#include <QPaintEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int RowHeight = 80;
constexpr int SideMargin = 3;
constexpr int AvailableWidth = 350;
// As long as the wrapper's three sendings of two seconds.
constexpr int SearchTimeoutMs = 3 * 2000;

const StylePixmap* logo()
{
    return guiStyle().icon(IconSlot::GiphyLogo);
}

// The two-letter language of the system locale: "en_US" gives "en". Chinese keeps the whole name
// with its region, so "zh_CN" stays "zh_CN".
QString searchLanguage()
{
    const QString name = QLocale::system().name();
    const QString language = name.left(2);
    return language == QLatin1String("zh") ? name : language;
}

} // namespace

GiphyBrowserContent::GiphyBrowserContent(QWidget* parent, base::Context* context)
    : TileLayoutWidget(parent, RowHeight)
    , m_context(context)
    , m_searchTimer(new QTimer(this))
{
    setFrameWidth(SideMargin);
    setMaxRowHeight(RowHeight);
    // Room for the logo that paintEvent draws at the top; zero when the style has none.
    setHeaderHeight(logo() != nullptr ? logo()->height() : 0);
    setAvailableWidth(AvailableWidth, true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_MouseTracking);
    m_searchTimer->setObjectName(QStringLiteral("searchTimer"));
    m_searchTimer->setSingleShot(true);
    connect(m_searchTimer, &QTimer::timeout, this, &GiphyBrowserContent::onSearchTimeout);
}

GiphyBrowserContent::~GiphyBrowserContent()
{
    reset();
    m_request.cancel();
}

// The same query and type are left alone only while the grid has tiles: after a failure or an
// empty answer the same words search again.
void GiphyBrowserContent::search(int type, const QString& query)
{
    if (!isEmpty() && query == m_query && type == m_searchType) {
        return;
    }
    reset();
    m_searchType = type;
    m_query = query;
    // After the reset the grid is empty and the offset 0, so loadMoreItems asks for FirstPage, 20,
    // and not for the count passed here.
    loadMoreItems(NextPage);
}

void GiphyBrowserContent::setState(int state, const QString& text)
{
    if (m_state == state) {
        return;
    }
    m_state = state;
    setEmptyText(text, StyleColor(), 0);
    update();
}

void GiphyBrowserContent::loadMoreItems(int count)
{
    if (m_context == nullptr || m_searchType == NoSearch) {
        return;
    }
    const bool firstPage = isEmpty() && m_offset == 0;
    if (!m_request.isFinished()) {
        if (m_query == m_lastQuery) {
            // One page at a time: the one in flight is not given up for the same query.
            return;
        }
        // The timer runs for the query being dropped; left running, it would report nothing found
        // during the new one.
        m_searchTimer->stop();
        m_request.cancel();
        log(nullptr, LogLevel::Error, 0,
            "GiphyBrowserContent::loadMoreItems failed cancel previous search request");
    }
    // The total is -1 until an answer comes, which lets the first page through. With 25 results,
    // pages of 20 and 5 bring the offset to 25 and the next call ends here.
    if (m_totalCount >= 0 && m_offset >= m_totalCount && m_query == m_lastQuery) {
        return;
    }
    const qint32 limit = firstPage ? FirstPage : count;
    const QString query = m_query;
    // The query is captured by value, so that onResults can tell an answer to an earlier query
    // from one to the present query.
    auto answered = [this, query](base::FoundGifs& found) { onResults(found, query); };
    m_lastQuery = query;
    base::ApiWrapper* api = m_context->apiWrapper();
    if (!query.isEmpty()) {
        if (firstPage) {
            setState(Searching, tr("Searching..."));
            m_searchTimer->start(SearchTimeoutMs);
        }
        auto failed = [this](const Error& error) {
            m_searchTimer->stop();
            onFailed(QStringLiteral("TLPSearchGifs"), error.toString());
        };
        if (m_searchType == Gifs) {
            m_request = api->searchGifs(query, searchLanguage(), limit, m_offset, this, answered, failed);
        } else {
            m_request = api->searchStickers(query, searchLanguage(), limit, m_offset, this, answered, failed);
        }
        return;
    }
    // Sent GIFs come ahead of the trending ones and leave the offset alone, as it counts the
    // service's results.
    if (firstPage && m_history != nullptr) {
        addSentGifs();
    }
    auto failed = [this](const Error& error) {
        onFailed(QStringLiteral("TLPSearchTrendingGifs"), error.toString());
    };
    if (m_searchType == Gifs) {
        m_request = api->searchTrendingGifs(limit, m_offset, this, answered, failed);
    } else {
        m_request = api->searchTrendingStickers(limit, m_offset, this, answered, failed);
    }
}

// Takes the shared GIFs whose message is cached and whose media is of the kind searched for. The
// tile gets a copy because it deletes its media, while the original stays with the message.
void GiphyBrowserContent::addSentGifs()
{
    base::ContextModel* model = m_context->model();
    const QMap<qint32, qint32>& slot = m_history->mediaSlot(base::SharedMediaType::Gifs);
    for (auto it = slot.cbegin(); it != slot.cend(); ++it) {
        const base::HistoryMessage* message = m_history->cachedMessage(it.key());
        const auto* giphy =
            message != nullptr ? dynamic_cast<const base::CVGiphyMedia*>(message->media()) : nullptr;
        if (giphy != nullptr && giphy->isSticker() == (m_searchType == Stickers)) {
            addTile(new base::CVGiphyMedia(*giphy, this, model));
        }
    }
}

// Takes ownership of the media: it goes to a GiphyItem or is deleted here. Media without a
// positive size is dropped, and so is an id already in the grid, such as a sent GIF that is
// trending too.
void GiphyBrowserContent::addTile(base::CVGiphyMedia* media)
{
    const base::GiphyResource* size = media->selectedResource();
    if (size == nullptr || size->width <= 0 || size->height <= 0 ||
        TileLayout::item(media->id()) != nullptr) {
        delete media;
        return;
    }
    addItem(media->id(), new GiphyItem(this, media, size->width, size->height));
}

void GiphyBrowserContent::onResults(base::FoundGifs& found, const QString& query)
{
    m_searchTimer->stop();
    if (query != m_query) {
        return;
    }
    m_totalCount = found.totalCount;
    // The next page starts after what arrived, whatever was asked for.
    m_offset += found.pageSize;
    if (m_totalCount < 1) {
        setState(NothingFound, tr("No GIFs found."));
        return;
    }
    setState(Results, QString());
    for (auto& gif : found.gifs) {
        addTile(gif.release());
    }
    update();
}

void GiphyBrowserContent::onFailed(const QString& requestName, const QString& error)
{
    setState(ServiceError, tr("Giphy service error."));
    log(nullptr, LogLevel::Error, 0, requestName, error);
}

// The request is not cancelled here: an answer with results that comes later still fills the grid.
void GiphyBrowserContent::onSearchTimeout()
{
    setState(NothingFound, tr("No GIFs found."));
}

// The type, the query and the state stay as they are, so a later loadMoreItems begins the same
// search from the top.
void GiphyBrowserContent::reset()
{
    // Downloads and animations are stopped before clear() takes away the tiles they work for.
    net::HttpLoadManager::instance()->stop();
    mmedia::Player::instance()->releaseAnimations();
    clear();
    m_searchTimer->stop();
    m_request.cancel();
    m_offset = 0;
    m_totalCount = -1;
    m_lastQuery.clear();
}

base::CVGiphyMedia* GiphyBrowserContent::item(qint64 id) const
{
    // The cast holds because addTile puts nothing but GiphyItems into the grid.
    const auto* tile = static_cast<const GiphyItem*>(TileLayout::item(id));
    return tile != nullptr ? tile->media() : nullptr;
}

void GiphyBrowserContent::updateTile(qint64 id)
{
    scheduleItemUpdate(id);
}

void GiphyBrowserContent::paintEvent(QPaintEvent* event)
{
    if (!isEmpty() || m_state != Initial) {
        // The painter ends with this block, before the base class paints on the same widget. In a
        // width of 350 a logo 100 wide lands at x 244.
        if (const StylePixmap* icon = logo()) {
            QPainter painter(this);
            painter.setClipRect(event->rect());
            painter.drawPixmap(width() - 2 * SideMargin - icon->width(), 0, icon->pixmap());
        }
    }
    TileLayoutWidget::paintEvent(event);
}

} // namespace cvd::gui
