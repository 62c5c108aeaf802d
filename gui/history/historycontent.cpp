/*
 * Shows one chat's rows inside a scroll area while the widget itself keeps the area's size: the
 * scroll bar's value, not the widget's position, tells which part of the history is drawn. Layout
 * sets the row heights, resizeToHistory turns them into the bar's range, and a changed range leads
 * to applyScroll, which places the view by the anchor kept in the history. Scrolling by the user
 * writes that anchor, marks messages read and asks the manager for more. Settling row heights and
 * freeing left layouts run in queued slices.
 */
#include "gui/history/historycontent.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/draft.h"
#include "base/history/historiesmanager.h"
#include "base/history/history.h"
#include "base/history/historyblock.h"
#include "base/history/historymessage.h"
#include "base/objects/abstractphoto.h"
#include "core/applog.h"
#include "gui/history/historycontentaccessible.h"
#include "gui/history/historyview.h"
#include "gui/history/items/historymessageview.h"
#include "gui/history/items/historyservicemessageview.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/text/searchterm.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/scrollarea.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace cvd::gui {

namespace {

StyleColor brand(int alpha = 255)
{
    return StyleColor(46, 125, 106, alpha);
}

// The id of the message a reply or edit draft points to; -1 for no history, no draft, another kind
// of draft or a draft without a target.
qint32 draftTargetOf(const base::History* history)
{
    const base::Draft* draft = history != nullptr ? history->draft() : nullptr;
    if (draft == nullptr || (draft->kind() != base::Draft::Edit && draft->kind() != base::Draft::Reply) ||
        draft->target() == nullptr) {
        return -1;
    }
    return draft->target()->id();
}

} // namespace

HistoryContent::HistoryContent(HistoryView* view, ScrollArea* scrollArea)
    : QWidget(view)
    , ContextMember(view->context())
    , m_view(view)
    , m_scrollArea(scrollArea)
    , m_highlight([this] { update(); })
    , m_loadingBar(0, easeLinear, [this] { update(0, rowsTop() - m_topOffset, width(), px(2)); })
{
    installHistoryAccessibility();
    setAttribute(Qt::WA_MouseTracking);
    // Reached by Tab; a click leaves the focus with the composer.
    setFocusPolicy(Qt::TabFocus);
    // The widget sizes itself to the area, so it has to hear of the viewport's resizes;
    // eventFilter answers them.
    scrollArea->viewport()->installEventFilter(this);
    const QScrollBar* bar = scrollArea->verticalScrollBar();
    // A range change restores the position and a value change records it. applyScroll raises a
    // flag while it moves the bar, so that the second does not undo the first.
    connect(bar, &QScrollBar::rangeChanged, this, &HistoryContent::onScrollRangeChanged);
    connect(bar, &QScrollBar::valueChanged, this, &HistoryContent::onScroll);
    // A change of the main window's state gives unread messages another chance to be marked read,
    // after the timer's delay.
    connect(UiFacade::instance(), &UiFacade::mainWndStateChanged, &m_readTimer, qOverload<>(&QTimer::start));

    m_readTimer.setSingleShot(true);
    m_readTimer.setInterval(ReadDelayMs);
    connect(&m_readTimer, &QTimer::timeout, this, qOverload<>(&HistoryContent::readHistory));
    m_reactionsTimer.setSingleShot(true);
    m_reactionsTimer.setInterval(ReactionsIntervalMs);
    connect(&m_reactionsTimer, &QTimer::timeout, this, &HistoryContent::updateReactions);
    m_loadTimer.setSingleShot(true);
    m_loadTimer.setInterval(LoadDelayMs);
    connect(&m_loadTimer, &QTimer::timeout, this, [this] { checkLoad(0); });
    m_tripleClickTimer.setSingleShot(true);
    connect(&m_tripleClickTimer, &QTimer::timeout, this, &HistoryContent::onTripleClickTimeout);
    m_autoScrollTimer.setInterval(AutoScrollMs);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, &HistoryContent::onAutoScroll);
    m_loadingBarDelay.setSingleShot(true);
    m_loadingBarDelay.setInterval(LoadingBarDelayMs);
    connect(&m_loadingBarDelay, &QTimer::timeout, this, &HistoryContent::onLoadingBarDelay);

    if (base::HistoriesManager* histories = manager()) {
        histories->addSubscriber(this);
    }
    if (const StylePixmap* cat = guiStyle().icon(IconSlot::Cat)) {
        m_catRect = cat->rect();
    }
}

HistoryContent::~HistoryContent()
{
    // The view that hears the reset goes first: it is half destroyed by now, and so is the scroll
    // area, which is not sized again.
    blockSignals(true);
    forgetHistory();
    // The rows are freed at once here: the slice that forgetHistory queued is dropped together
    // with the object.
    m_leftLayouts.clear();
    if (base::HistoriesManager* histories = manager()) {
        histories->removeSubscriber(this);
    }
}

base::HistoriesManager* HistoryContent::manager() const
{
    return context() != nullptr ? context()->historiesManager() : nullptr;
}

void HistoryContent::onContextChanged(base::Context* old)
{
    // The old context's items may go with it.
    m_leftLayouts.clear();
    if (old != nullptr) {
        old->historiesManager()->removeSubscriber(this);
    }
    if (base::HistoriesManager* histories = manager()) {
        histories->addSubscriber(this);
    }
}

base::HistoryMessage* HistoryContent::messageById(qint32 id) const
{
    if (m_history == nullptr || context() == nullptr) {
        return nullptr;
    }
    return model()->message(base::MessageKey{m_history->peerId(), id});
}

// Loading and jumping depend on this: in a temporary context checkLoad and showMessage do nothing.
bool HistoryContent::isPersistent() const
{
    return m_history != nullptr && context() != nullptr && !context()->isTemporary();
}

bool HistoryContent::isInView() const
{
    return UiFacade::instance()->isMainWindowActive() && isVisible();
}

void HistoryContent::setHistory(base::History* history)
{
    reset();
    m_history = history;
    if (history != nullptr) {
        m_layout = std::make_unique<HistoryLayout>(history);
        setDraftTarget(draftTargetOf(history));
        followLoading();
    }
    resizeToHistory();
    update();
    // Set just before checkLoad, which returns at once while the chat is not active.
    m_active = true;
    checkLoad(0);
}

// forgetHistory leaves the scroll area alone, as the destructor needs; here the bar gets its empty
// range as well.
void HistoryContent::reset()
{
    forgetHistory();
    resizeToHistory();
}

void HistoryContent::forgetHistory()
{
    // Cleared first: the resize in reset can move the bar, and with no history set the place kept
    // in the left chat is not overwritten.
    m_history = nullptr;
    if (m_layout) {
        // Destroying every row's view at once would hold the window.
        m_layout->leave();
        m_leftLayouts.push_back(std::move(m_layout));
        queueSlice(m_releaseQueued, &HistoryContent::releaseRows);
    }
    m_active = false;
    m_pendingScrollId = -1;
    m_highlightId = -1;
    m_foundId = -1;
    m_foundQuery.clear();
    m_draftTargetId = -1;
    m_highlight.stop();
    if (m_textSerial != 0) {
        resetTextSelection();
    }
    m_textSerial = 0;
    m_textRange = {};
    m_selection.clear();
    m_dragMode = NoDragSelection;
    m_lastClickPoint = QPoint();
    m_pressPoint = QPoint();
    emit selectionChanged();
    m_hoveredSerial = 0;
    m_pressedLink.clear();
    m_hoveredLink.clear();
    closePopups();
    m_adjustingScroll = false;
    m_topOffset = 0;
    m_readTimer.stop();
    m_reactionsTimer.stop();
    m_loadTimer.stop();
    m_tripleClickTimer.stop();
    m_lastTripleClick = 0;
    m_autoScrollTimer.stop();
    m_autoScrollStep = 0;
    m_loadingBarDelay.stop();
    m_loadingBar.stop();
}

// Gives the rows a new width and returns the history's height, 0 without a layout. While rows are
// still settling, those around the view are laid out now and the rest in queued slices. The bar's
// range is not touched, so the callers here follow this with resizeToHistory.
int HistoryContent::layoutHistory(int width)
{
    if (!m_layout) {
        return 0;
    }
    m_layout->resizeGetHeight(width);
    if (m_layout->isSettling()) {
        m_layout->layOutAround(m_scrollArea->height());
        queueSlice(m_settleQueued, &HistoryContent::settleRows);
    }
    pruneSelection();
    repaintDirtyBands();
    announceHistoryRowChanges(this);
    return m_layout->height();
}

void HistoryContent::repaintDirtyBands()
{
    for (const auto& [top, bottom] : m_layout->takeDirtyBands()) {
        updateBand(top, bottom);
    }
}

// Lays out the rows around the view if they still wait for it. A true result means that the bar's
// range has been renewed too; onScroll then puts the anchor back in its place.
bool HistoryContent::layOutInView()
{
    if (!m_layout || !m_layout->isSettling() || !m_layout->layOutAround(m_scrollArea->height())) {
        return false;
    }
    repaintDirtyBands();
    resizeToHistory();
    return true;
}

// Lays out one row ahead of the slices, so that scrollToMessage can centre it by its real height.
void HistoryContent::settleRow(int index)
{
    if (m_layout && m_layout->isSettling() && m_layout->layOutRow(index)) {
        repaintDirtyBands();
        resizeToHistory();
        applyScroll();
    }
}

// Keeps at most one call waiting per flag and lets the event loop run between two slices. A slice
// has to clear its flag before it does anything else, or it could not queue itself again.
void HistoryContent::queueSlice(bool& queued, void (HistoryContent::*slice)())
{
    if (!std::exchange(queued, true)) {
        QMetaObject::invokeMethod(this, slice, Qt::QueuedConnection);
    }
}

// One slice of laying out the remaining rows. Heights above the view may change, so the anchor is
// applied again after the resize to hold the visible rows in place.
void HistoryContent::settleRows()
{
    m_settleQueued = false;
    if (!m_layout) {
        return;
    }
    syncRows();
    const QScrollBar* bar = m_scrollArea->verticalScrollBar();
    const int value = bar->value();
    const bool more = m_layout->settle();
    // While this is set, applyScroll does not reveal the scroll bar and scrollRows repaints
    // instead of shifting pixels.
    m_quietScroll = true;
    resizeToHistory();
    applyScroll();
    m_quietScroll = false;
    // The rows in view stay where they were on screen but moved in the content.
    if (bar->value() != value) {
        update();
    }
    if (more) {
        queueSlice(m_settleQueued, &HistoryContent::settleRows);
    }
}

void HistoryContent::releaseRows()
{
    m_releaseQueued = false;
    // The list may have been emptied after the slice was queued, by a change or the end of the
    // context.
    if (m_leftLayouts.empty()) {
        return;
    }
    // Frees a part of the layout left longest ago; a false result means nothing of it remains, and
    // it is dropped.
    if (!m_leftLayouts.front()->release()) {
        m_leftLayouts.erase(m_leftLayouts.begin());
    }
    if (!m_leftLayouts.empty()) {
        queueSlice(m_releaseQueued, &HistoryContent::releaseRows);
    }
}

// Turns the history's height into the bar's range. An area of 600 with 400 of rows gives a top
// offset of 200 and a maximum of 0; 1500 of rows give no offset and a maximum of 900.
void HistoryContent::resizeToHistory()
{
    const QSize area = m_scrollArea->size();
    int height = area.height();
    if (m_history == nullptr || !m_layout) {
        m_topOffset = 0;
    } else {
        const int historyHeight = m_layout->height();
        height = std::max(area.height(), historyHeight);
        // A short chat sits at the bottom: rows that move with the offset are drawn again.
        const int topOffset = height - historyHeight;
        if (topOffset != m_topOffset) {
            m_topOffset = topOffset;
            update();
        }
    }
    setGeometry(QRect(QPoint(), area));
    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    bar->setPageStep(area.height());
    // Set last: a changed range calls applyScroll at once, which needs the new geometry and
    // offset.
    bar->setRange(0, height - area.height());
}

// The history's top in widget coordinates: 200 for a short chat with that offset, -300 for a long
// one scrolled to 300. Adding it to a row's top gives the place on screen; value - m_topOffset is
// the way back.
int HistoryContent::rowsTop() const
{
    return m_topOffset - m_scrollArea->verticalScrollBar()->value();
}

// Moves the picture by the difference from the value last shown: from 300 to 340 the delta is -40
// and the rows go up 40 pixels. It runs for adjustments too, since the screen has to follow the
// bar whoever moved it.
void HistoryContent::scrollRows(int value)
{
    const int delta = std::exchange(m_shownValue, value) - value;
    if (delta == 0) {
        return;
    }
    // What stays in view moves; only what comes into view is painted. A slice of settling keeps
    // the rows in view where they were and repaints them.
    if (!m_quietScroll && std::abs(delta) < height()) {
        scroll(0, delta, rect());
    } else {
        update();
    }
}

// Scrolls by the least amount that brings y inside the margin. With the bar at 300, an area of 600
// and a margin of 20, y 310 moves the bar to 290, y 890 moves it to 310 and y 500 leaves it.
void HistoryContent::ensureVisible(int y, int margin)
{
    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    const int area = m_scrollArea->viewport()->height();
    if (y - margin < bar->value()) {
        bar->setValue(y - margin);
    } else if (y > bar->value() + area - margin) {
        bar->setValue(y - area + margin);
    }
}

bool HistoryContent::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize) {
        resizeToHistory();
    }
    return QWidget::eventFilter(watched, event);
}

base::HistoryItem* HistoryContent::scrollAnchorItem() const
{
    return m_history != nullptr ? m_history->scrollAnchor() : nullptr;
}

int HistoryContent::scrollAnchorOffset() const
{
    return m_history != nullptr ? m_history->scrollAnchorOffset() : 0;
}

// The anchor is a row and a distance from its top, kept in the history and so not lost when this
// widget turns to another chat. A null item stands for the bottom.
void HistoryContent::setScrollAnchor(base::HistoryItem* item, int offset)
{
    if (m_history != nullptr) {
        m_history->setScrollAnchor(item, item != nullptr ? offset : 0);
    }
}

// Puts the bar where the anchor says: a row at 500 with an offset of 20 gives 520, clamped to the
// range. Without an anchor, or with one that is in no block, the view goes to the bottom and so
// follows new messages.
void HistoryContent::applyScroll()
{
    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    // Held while the bar moves so that onScroll does not rewrite the anchor. layOutInView can
    // change the range and enter this method again, which is why the former value is put back at
    // the end and not false.
    const bool adjusting = std::exchange(m_adjustingScroll, true);
    layOutInView();
    const int maximum = bar->maximum();
    if (maximum != 0) {
        int target = maximum;
        const base::HistoryItem* anchor = scrollAnchorItem();
        if (anchor != nullptr && anchor->block() != nullptr) {
            target = std::max(std::min(anchor->absoluteTop() + scrollAnchorOffset(), maximum), 0);
        }
        bar->setValue(target);
        if (!m_quietScroll) {
            m_scrollArea->revealScrollBar();
        }
    }
    m_adjustingScroll = adjusting;
}

// The pixels follow every change of the value; the rest is for scrolling that applyScroll did not
// cause.
void HistoryContent::onScroll(int value)
{
    scrollRows(value);
    if (m_history == nullptr || m_adjustingScroll || !m_layout) {
        return;
    }
    if (m_dragMode != NoDragSelection) {
        updateDragSelection(lastPointer());
    }
    // At the very bottom the anchor is dropped, which makes later layouts stick to the newest row.
    if (value == m_scrollArea->verticalScrollBar()->maximum()) {
        setScrollAnchor(nullptr, 0);
    } else {
        const int y = value - m_topOffset;
        m_history->updateScrollAnchor(y);
        if (m_history->scrollAnchor() == nullptr && !m_history->items().isEmpty()) {
            // Above the first row or below the last one, the nearest row keeps the place.
            base::HistoryItem* nearest = m_history->itemAt(y);
            if (nearest == nullptr) {
                nearest = m_history->items().constLast();
            }
            m_history->setScrollAnchor(nearest, y - nearest->absoluteTop());
        }
    }
    // Rows that came into view may have new heights; the anchor recorded above restores the place.
    if (layOutInView()) {
        applyScroll();
    }
    // Forced: scrolling counts as reading without a look at whether the window is active.
    readHistory(true);
    if (!m_reactionsTimer.isActive()) {
        m_reactionsTimer.start(ReactionsSoonMs);
    }
    checkLoad(0);
    updateHover(lastPointer());
}

void HistoryContent::onScrollRangeChanged(int, int)
{
    applyScroll();
}

// Makes the message the scroll anchor. A highlighted row shorter than the view is centred: a
// height of 100 in an area of 600 gives the offset -250, which leaves 250 pixels above it. A
// taller row, or one not highlighted, starts at the top of the view. An id without a row changes
// nothing.
void HistoryContent::scrollToMessage(qint32 id, bool highlight)
{
    base::HistoryMessage* message = messageById(id);
    const int index = message != nullptr && m_layout ? m_layout->indexOf(message) : -1;
    if (index < 0) {
        return;
    }
    settleRow(index);
    int offset = 0;
    if (highlight) {
        const int height = m_layout->rowHeight(index);
        const int area = m_scrollArea->height();
        if (height < area) {
            offset = (height - area) / 2;
        }
        m_highlightId = id;
        m_highlight.start(brand(153), brand(0), HighlightMs);
    }
    setScrollAnchor(message, offset);
    applyScroll();
    // The bar may not have moved at all, so the row is repainted here as well.
    updateBand(m_layout->rowTop(index), m_layout->rowTop(index) + m_layout->rowHeight(index));
}

// Both rows are repainted, the one that loses the mark and the one that gains it. An id of -1
// clears the mark and its query.
void HistoryContent::markFound(qint32 id, const QString& query)
{
    const qint32 old = std::exchange(m_foundId, id);
    m_foundQuery = id != -1 ? query : QString();
    repaintMessage(messageById(old));
    repaintMessage(messageById(id));
}

TextRange HistoryContent::foundRange(const HistoryItemView& view) const
{
    if (m_foundId == -1) {
        return {};
    }
    const auto* row = dynamic_cast<const HistoryMessageView*>(&view);
    if (row == nullptr || row->message()->id() != m_foundId) {
        return {};
    }
    const SearchTerm term = SearchTerm::find(row->text().text(), m_foundQuery);
    // Positions in a TextRange have 16 bits: a match at 65530 with a length of 10 would end at
    // 65540, past 65535, and is not marked.
    if (term.at < 0 || term.at + term.length > 0xFFFF) {
        return {};
    }
    return {quint16(term.at), quint16(term.at + term.length)};
}

namespace {

// Tells whether an id lies between the oldest and the newest loaded one, both included.
// NewestMessage is answered by the load state instead: at 1 checkLoad no longer asks for newer
// messages.
bool hasLoaded(const base::History* history, qint32 id)
{
    if (id == HistoryContent::NewestMessage) {
        return history->loadState() == 1;
    }
    return history->oldestLoadedId() != -1 && id >= history->oldestLoadedId() &&
           id <= history->newestLoadedId();
}

} // namespace

// Goes to a loaded message at once. Any other becomes the history's around id, which checkLoad
// hands to the manager, and the pending id lets onHistoryLoaded finish the jump.
void HistoryContent::showMessage(qint32 id)
{
    if (!isPersistent()) {
        return;
    }
    if (hasLoaded(m_history, id)) {
        scrollToMessage(id, true);
    } else {
        m_history->setAroundId(id);
    }
    m_pendingScrollId = id == NewestMessage ? -1 : id;
    if (m_history->aroundId() == NewestMessage) {
        m_history->updateUnreadBar();
        if (m_history->unreadBarItem() != nullptr) {
            // The rows the bar left and joined take their new heights before the view goes there.
            layoutHistory(m_scrollArea->width());
            resizeToHistory();
            setScrollAnchor(m_history->unreadBarItem(), 0);
        }
        if (m_history->loadState() != 1) {
            m_history->setOldestLoaded(false);
            m_history->setLoadState(0);
        }
        m_readTimer.start();
    }
    if (!m_reactionsTimer.isActive()) {
        m_reactionsTimer.start(ReactionsSoonMs);
    }
    applyScroll();
    checkLoad(0);
}

// A part of the row in view is enough: with the bar at 300 and an area of 600, the row has to end
// after 300 and start before 900.
bool HistoryContent::isMessageVisible(qint32 id) const
{
    base::HistoryMessage* message = messageById(id);
    const int index = message != nullptr && m_layout ? m_layout->indexOf(message) : -1;
    if (index < 0) {
        return false;
    }
    const int top = m_layout->rowTop(index) + m_topOffset;
    const int value = m_scrollArea->verticalScrollBar()->value();
    return top < value + m_scrollArea->height() && top + m_layout->rowHeight(index) > value;
}

base::HistoryMessage* HistoryContent::lastEditableMessage() const
{
    return m_history != nullptr ? static_cast<base::HistoryMessage*>(m_history->findLastEditableMessage())
                                : nullptr;
}

// Takes history coordinates, as the layout gives them, and repaints the same band in the widget.
void HistoryContent::updateBand(int top, int bottom)
{
    update(0, top + rowsTop(), width(), bottom - top);
}

// Rows shift when the unread bar appears or moves, so heights and range are renewed before the
// anchor is applied.
void HistoryContent::anchorToUnreadBar()
{
    if (m_history->unreadBarItem() == nullptr) {
        return;
    }
    layoutHistory(m_scrollArea->width());
    resizeToHistory();
    setScrollAnchor(m_history->unreadBarItem(), 0);
    applyScroll();
}

// Messages that arrive in sight are marked read and need no unread bar. Out of sight the bar is
// placed and the view is held at it.
void HistoryContent::onNewMessages()
{
    if (m_history == nullptr) {
        return;
    }
    if (isInView()) {
        readHistory(false);
        return;
    }
    if (m_history->isInDialogs() && m_history->isUnreadBarLoaded()) {
        m_history->updateUnreadBar();
        anchorToUnreadBar();
    }
}

void HistoryContent::refreshUnreadBar()
{
    if (m_history == nullptr || isInView()) {
        return;
    }
    m_history->updateUnreadBar();
    anchorToUnreadBar();
}

// A delay other than 0 can bring the waiting check forward but not put it off: with 300 ms left, a
// call with 100 restarts the timer and a call with 500 leaves it. With 0 the check is made now.
// The test at the top also makes sure that manager() has a context to ask.
void HistoryContent::checkLoad(int delayMs)
{
    if (m_history == nullptr || !m_active || !isPersistent()) {
        return;
    }
    if (delayMs != 0) {
        if (!m_loadTimer.isActive() || m_loadTimer.remainingTime() > delayMs) {
            m_loadTimer.start(delayMs);
        }
        return;
    }
    m_loadTimer.stop();
    base::HistoriesManager* histories = manager();
    const qint32 target = m_history->aroundId();
    // A jump target comes before its neighbours: until it is loaded, no older or newer page is
    // asked for.
    if (target != NewestMessage && !hasLoaded(m_history, target)) {
        histories->loadAround(m_history, target);
        return;
    }
    const QScrollBar* bar = m_scrollArea->verticalScrollBar();
    const int value = bar->value();
    const int maximum = bar->maximum();
    const int height = m_scrollArea->height();
    // Newer messages are wanted within one view height of the bottom or when there is nothing to
    // scroll. With a maximum of 2000 and a height of 600 that begins at 1401.
    if ((maximum == 0 || maximum - height < value) && m_history->loadState() != 1) {
        histories->loadNewer(m_history);
    }
    // Older messages are wanted within one view height of the top, when the rows do not overflow
    // the view, and as long as the unread bar is not loaded.
    if (value >= height && maximum != 0 && m_history->isUnreadBarLoaded()) {
        return;
    }
    histories->loadOlder(m_history);
}

void HistoryContent::onHistoryLoaded(base::History* history)
{
    if (m_pendingScrollId != -1 && m_history != nullptr && hasLoaded(m_history, m_pendingScrollId)) {
        // Cleared before the jump so that later loads do not repeat it. The new rows are then laid
        // out and the range renewed, or the jump would aim by old heights.
        const qint32 pending = std::exchange(m_pendingScrollId, -1);
        layoutHistory(m_scrollArea->width());
        resizeToHistory();
        scrollToMessage(pending, true);
    }
    if (history == m_history && m_active && isPersistent()) {
        // Loading goes on by itself this way until checkLoad finds enough rows around the view.
        checkLoad(LoadDelayMs);
    }
}

void HistoryContent::onHistoryLoadFailed(base::History* history)
{
    if (history == m_history && m_active && isPersistent()) {
        checkLoad(LoadRetryMs);
    }
}

void HistoryContent::onUnreadBarLoaded(base::History* history)
{
    if (history != m_history) {
        return;
    }
    anchorToUnreadBar();
    m_readTimer.start();
}

void HistoryContent::onLoadingChanged(base::History* history)
{
    if (history == m_history) {
        followLoading();
    }
}

// The delay keeps a short load from showing a bar. onLoadingBarDelay asks the manager once more,
// as the load may have ended in the meantime.
void HistoryContent::followLoading()
{
    base::HistoriesManager* histories = manager();
    if (histories != nullptr && histories->isLoading(m_history)) {
        m_loadingBarDelay.start();
        return;
    }
    m_loadingBarDelay.stop();
    m_loadingBar.stop();
    update();
}

void HistoryContent::onLoadingBarDelay()
{
    base::HistoriesManager* histories = manager();
    if (histories == nullptr || m_history == nullptr || !histories->isLoading(m_history)) {
        m_loadingBar.stop();
        return;
    }
    // A bar that is already running is not sent back to its start.
    if (m_loadingBar.isFinished()) {
        m_loadingBar.animate(0, px(200), LoadingBarMs);
    }
}

// Marks messages read down to the bottom of the view. Unless forced, this needs an active main
// window and a visible widget.
void HistoryContent::readHistory(bool forceRead)
{
    if (m_history == nullptr || !m_layout || !m_history->isInDialogs() || m_history->unreadCount() == 0 ||
        !m_history->isUnreadBarLoaded()) {
        return;
    }
    if (!forceRead && !isInView()) {
        return;
    }
    const int value = m_scrollArea->verticalScrollBar()->value();
    // A little below the view, in history coordinates: a value of 300, no offset, an area of 600
    // and a px(16) of 16 give 908.
    const int y = value - m_topOffset + m_scrollArea->height() + px(16) / 2;
    const int index = m_layout->lastRowAbove(y);
    const auto* message =
        index >= 0 ? static_cast<const base::HistoryMessage*>(m_layout->itemAt(index)) : nullptr;
    // With a local message there, or no row at all, the chat's top message id is used.
    const qint32 id = message != nullptr && !message->isLocal() ? message->id() : m_history->topMessageId();
    manager()->markRead(m_history, id);
}

// Asks for the reactions of the rows in view and a tenth of its height beyond: a value of 300 and
// an area of 600 reach down to 960. It restarts its own timer and so repeats; without rows it
// stops, until onScroll, showMessage or showEvent starts it again.
void HistoryContent::updateReactions()
{
    if (m_history == nullptr || !m_layout || m_layout->isEmpty()) {
        return;
    }
    const int value = m_scrollArea->verticalScrollBar()->value();
    const int bottom = int((value - m_topOffset) + 1.1 * m_scrollArea->height());
    int index = m_layout->lastRowAbove(value - m_topOffset);
    const auto* first =
        index >= 0 ? static_cast<const base::HistoryMessage*>(m_layout->itemAt(index)) : nullptr;
    // A local row cannot begin the walk, so it begins at the oldest loaded message instead.
    if (first == nullptr || first->isLocal()) {
        index = m_layout->indexOf(messageById(m_history->oldestLoadedId()));
    }
    QSet<base::HistoryMessage*> messages;
    if (index >= 0) {
        messages.insert(static_cast<base::HistoryMessage*>(m_layout->itemAt(index)));
        for (++index; index < m_layout->count() && m_layout->rowTop(index) < bottom; ++index) {
            auto* message = static_cast<base::HistoryMessage*>(m_layout->itemAt(index));
            if (message->isMessage() && !message->isDeleted() && !message->isOut()) {
                messages.insert(message);
            }
        }
    }
    if (!messages.isEmpty()) {
        manager()->loadReactions(m_history, messages);
    }
    m_reactionsTimer.start(ReactionsIntervalMs);
}

void HistoryContent::onContextDestroyed()
{
    // The history goes with its context: nothing of it is touched later.
    reset();
    // Not left to the slices: these rows refer to items that may go with the context.
    m_leftLayouts.clear();
    ContextMember::onContextDestroyed();
}

void HistoryContent::onHistoryIdUpdated(quint64 serial)
{
    if (m_hoveredSerial != 0 && serial == m_hoveredSerial) {
        syncRows();
        updateHover(lastPointer());
    }
    announceHistoryRowChanges(this);
}

void HistoryContent::onHistoryUpdated(base::History* history, quint32 flags)
{
    if (history != nullptr && history == m_history && (flags & base::HistoryChange::Draft)) {
        setDraftTarget(draftTargetOf(history));
    }
}

void HistoryContent::resizeEvent(QResizeEvent*)
{
    m_catRect.moveCenter(rect().center());
    // Rows that do not fill the widget leave room for more messages.
    if (m_history != nullptr && m_layout && m_layout->height() < height()) {
        checkLoad(0);
    }
}

void HistoryContent::showEvent(QShowEvent*)
{
    m_readTimer.start(ReadDelayMs);
    m_reactionsTimer.start(ReactionsSoonMs);
}

// The text wraps within the width less px(24) at either side, and the rounded box is grown from
// the bounds of the wrapped text, then centred again.
void HistoryContent::paintCenteredNotice(QPainter& painter, const QString& text)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QFont font = StyleFont(px(14), 0, 0)->font;
    painter.setFont(font);
    const QRect bounds = painter.fontMetrics().boundingRect(QRect(0, 0, width() - 2 * px(24), height()),
                                                            Qt::AlignCenter | Qt::TextWordWrap, text);
    QRectF box = QRectF(bounds).adjusted(-(px(16) + 0.5), -(px(8) + 0.5), px(16) + 0.5, px(8) + 0.5);
    box.moveCenter(QRectF(rect()).center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(125, 150, 170, 96));
    painter.drawRoundedRect(box, px(11), px(11));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

// The loading bar is painted whatever else is shown. After it comes the notice when no chat is
// open, the rows, or the cat for a chat without a last message.
void HistoryContent::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect clip = event->rect();
    if (clip != rect()) {
        painter.setClipRect(clip);
    }
    if (!m_loadingBar.isFinished()) {
        painter.setOpacity(0.5);
        // An animation value of 100 covers 100/199, about half, of the width.
        const int w = int(m_loadingBar.value() / 199.0 * width());
        // At the content's top, above the oldest row.
        painter.fillRect(0, rowsTop() - m_topOffset, w, px(2), guiStyle().color(ColorSlot::Accent).color());
        painter.setOpacity(1);
    }
    if (m_history == nullptr) {
        paintCenteredNotice(painter, tr("Please select a conversation\nto start messaging"));
        return;
    }
    if (m_layout && m_layout->needsLayout()) {
        // Rows may name items that left the chat: they are laid out again before painting.
        QMetaObject::invokeMethod(this, &HistoryContent::syncRows, Qt::QueuedConnection);
        return;
    }
    if (m_layout && !m_layout->isEmpty()) {
        // QRect::bottom() is the last line of pixels inside the clip; one more gives the excluded
        // end that drawHistory works with.
        drawHistory(painter, clip.top(), clip.bottom() + 1);
        // The rows decode their photos as they paint: past the budget the registries let go of them.
        base::AbstractPhoto::checkMemory();
        return;
    }
    if (m_history->lastMessage() == nullptr) {
        if (const StylePixmap* cat = guiStyle().icon(IconSlot::Cat)) {
            painter.drawPixmap(QRect((width() - m_catRect.width()) / 2, (height() - m_catRect.height()) / 2,
                                     m_catRect.width(), m_catRect.height()),
                               cat->pixmap());
        }
    }
}

// Paints the rows that touch the stretch from top up to but not including bottom, in widget
// coordinates. With the origin at -300 and top at 100, what ends at 400 or higher up in the
// history is skipped.
void HistoryContent::drawHistory(QPainter& painter, int top, int bottom)
{
    // Whole blocks, then items, above the clip are skipped by their bottoms: the blocks lie in
    // order, the first reaching into the clip is found by halving.
    const int origin = rowsTop();
    const std::vector<std::unique_ptr<base::HistoryBlock>>& blocks = m_history->blocks();
    const auto block = std::partition_point(
        blocks.cbegin(), blocks.cend(), [&](const auto& b) { return b->y() + b->height() + origin <= top; });
    qint32 first = -1;
    if (block != blocks.cend()) {
        const QList<base::HistoryItem*>& items = (*block)->items();
        const auto item = std::find_if(items.cbegin(), items.cend(), [&](const base::HistoryItem* i) {
            return i->absoluteTop() + i->height() + origin > top;
        });
        first = item != items.cend() ? qint32(item - items.cbegin()) : -1;
    }
    if (first < 0) {
        log(nullptr, LogLevel::Error, 0, "drawHistory() bad item index, item not found");
        return;
    }
    // The first block is entered at the row found above; the loop's step then sets first to 0, so
    // the following blocks are drawn from their start.
    for (const base::HistoryBlock* b = block->get(); b != nullptr; b = b->next(), first = 0) {
        for (qint32 index = first; index < b->count(); ++index) {
            const base::HistoryItem* item = b->item(index);
            const int y = item->absoluteTop() + origin;
            if (y >= bottom) {
                return;
            }
            HistoryItemView* view = item->height() > 0 ? m_layout->viewOf(item) : nullptr;
            if (view != nullptr) {
                drawRow(painter, *view, y);
            }
        }
    }
}

void HistoryContent::drawRow(QPainter& painter, HistoryItemView& view, int y)
{
    const auto* message = static_cast<const base::HistoryMessage*>(view.item());
    // Filled before the row is painted, so it lies behind it. The band spans the full width and
    // reaches px(2) beyond the bubble above and below.
    if (message->id() == m_highlightId && !m_highlight.isFinished()) {
        QRect bubble;
        if (const auto* row = dynamic_cast<const HistoryMessageView*>(&view)) {
            bubble = row->bubbleRect();
        } else if (const auto* service = dynamic_cast<const HistoryServiceMessageView*>(&view)) {
            bubble = service->bubbleRect();
        }
        // The bubble lies below the row's components, so their height is added to the row's place.
        bubble.translate(0, y + view.componentsHeight());
        painter.fillRect(QRect(0, bubble.top() - px(2), width(), bubble.height() + px(4)),
                         m_highlight.current());
    }
    quint8 state = 0;
    if (!m_selection.isEmpty() && m_selection.contains(message->serial())) {
        state |= HistoryItemView::Selected;
    }
    if (message->id() == m_draftTargetId || (message->serial() == m_keyboardSerial && hasFocus())) {
        state |= HistoryItemView::Outlined;
    }
    // A row shows one marked range: the text selection comes first, then the link chosen by
    // keyboard, then the search match. Equal ends mean an empty range, which passes the turn to
    // the next.
    TextRange range = message->serial() == m_textSerial ? m_textRange : TextRange{};
    if (range.from == range.to && message->serial() == m_keyboardSerial && hasFocus()) {
        range = keyboardLinkRange();
    }
    if (range.from == range.to) {
        range = foundRange(view);
    }
    view.paintWithComponents(painter, y, state, range);
}

} // namespace cvd::gui
