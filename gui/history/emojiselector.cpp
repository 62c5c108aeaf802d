/*
 * Builds and drives the emoji picker: one scroll area holds either the emoji grid or the page
 * shared by GIFs and stickers, and m_currentTab decides which. A tab change goes through
 * onTabSelected, which swaps the page and then has showChildren and layoutContent bring visibility
 * and geometry in line. Scrolling comes back through onContentScroll, which picks the strip's
 * highlighted category or, on the GIF and sticker tabs, moves the visible rectangle and loads
 * more. The strip is painted rather than built from widgets, so painting, mouse, keyboard and
 * accessibility all depend on m_stripRect from layoutContent.
 */
#include "gui/history/emojiselector.h"

#include "gui/emoji/recentemoji.h"
#include "gui/history/emojicollectionaccessible.h"
#include "gui/history/emojicollectionwidget.h"
#include "gui/history/emojicontent.h"
#include "gui/history/giphybrowsercontent.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/scrollarea.h"
#include "gui/widgets/searchfield.h"
#include "gui/widgets/tabbar.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace cvd::gui {

namespace {

// Sizes before scaling; each use passes them through px().
constexpr int SearchHeight = 30;
constexpr int StripIconWidth = 21;
constexpr int StripIconHeight = 22;
constexpr int LoadMoreDistance = 80;

int cell()
{
    return EmojiCollectionWidget::cellSize();
}

} // namespace

EmojiSelector::EmojiSelector(QWidget* parent, base::Context* context, bool popup)
    : ToolBox(parent)
    , m_tabBar(new TabBar(this, QSize(px(100), px(30))))
{
    installEmojiAccessibility();
    if (popup) {
        // As a top-level popup the picker has no frame or system shadow, and its translucent
        // background lets whatever lies behind show where nothing is painted.
        setWindowFlags(Qt::Popup | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint |
                       Qt::NoDropShadowWindowHint);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    setAccessibleName(tr("Emoji"));
    // Normal and current icons of the strip, by section key.
    const std::array<std::pair<IconSlot, IconSlot>, 8> iconSlots{
        {{IconSlot::EmojiRecent, IconSlot::EmojiRecentActive},
         {IconSlot::EmojiSmile, IconSlot::EmojiSmileActive},
         {IconSlot::EmojiFlower, IconSlot::EmojiFlowerActive},
         {IconSlot::EmojiFork, IconSlot::EmojiForkActive},
         {IconSlot::EmojiRunner, IconSlot::EmojiRunnerActive},
         {IconSlot::EmojiPlane, IconSlot::EmojiPlaneActive},
         {IconSlot::EmojiBell, IconSlot::EmojiBellActive},
         {IconSlot::EmojiHeart, IconSlot::EmojiHeartActive}}};
    // Section keys start at -1, so key -1 reads entry 0 and key 6 reads entry 7. The size of
    // m_tabIcons is also the strip's slot count, so a further section needs its icon pair here.
    for (int key = -1; key <= 6; ++key) {
        const auto& [normal, current] = iconSlots[std::size_t(key + 1)];
        m_tabIcons.insert(
            key, {guiStyle().iconOrEmpty(normal).pixmap(), guiStyle().iconOrEmpty(current).pixmap()});
    }
    m_tabBar->addItem(EmojiTab, tr("Emoji"));
    m_tabBar->addItem(GifsTab, tr("Gifs"));
    m_tabBar->addItem(StickersTab, tr("Stickers"));
    m_tabBar->setAccessibleName(tr("Emoji, Gifs and Stickers"));
    m_scrollArea = new ScrollArea(this, ScrollArea::NarrowBar);
    m_content = new EmojiContent(this);
    m_giphyContent = new GiphyBrowserContent(this, context);
    m_giphyContent->hide();
    m_search = new SearchField(this, guiStyle().icon(IconSlot::Search), Qt::black,
                               guiStyle().color(ColorSlot::SecondaryText).color(),
                               guiStyle().color(ColorSlot::InputFrame).color());
    m_search->hide();

    connect(m_tabBar, &TabBar::itemSelected, this, &EmojiSelector::onTabSelected);
    connect(m_content, &EmojiContent::emojiSelected, this, &EmojiSelector::emojiSelected);
    // Scrolls just far enough to bring the keyboard's cell into view. QRect::bottom() is the last
    // row inside the cell, hence the + 1: in a view 200 high at value 0, a cell with rows 190 to
    // 219 moves the bar to 20.
    connect(m_content, &EmojiContent::cellFocused, this, [this](const QRect& cell) {
        QScrollBar* bar = m_scrollArea->verticalScrollBar();
        const int height = m_scrollArea->viewport()->height();
        if (cell.top() < bar->value()) {
            bar->setValue(cell.top());
        } else if (cell.bottom() >= bar->value() + height) {
            bar->setValue(cell.bottom() + 1 - height);
        }
    });
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &EmojiSelector::onContentScroll);
    connect(m_giphyContent, &GiphyBrowserContent::itemSelected, this, &EmojiSelector::giphySelected);
    connect(m_search, &SearchField::queryChanged, this, &EmojiSelector::onGiphySearchQueryChanged);
    // Queued, so the tab is switched from the event loop and not in the middle of the box's own
    // fade-out handling.
    connect(this, &ToolBox::fadedOut, this, &EmojiSelector::onFadedOut, Qt::QueuedConnection);
    m_scrollArea->verticalScrollBar()->setSingleStep(cell());
    m_scrollArea->verticalScrollBar()->setPageStep(cell());
    m_tabBar->selectItem(EmojiTab);
    // m_currentTab starts at 0, so the first call that arrives sets up the emoji page. If
    // selectItem has already led here through itemSelected, this call returns at once.
    onTabSelected(EmojiTab);
    setMouseTracking(true);
}

int EmojiSelector::contentWidth() const
{
    return EmojiCollectionWidget::Columns * cell() + px(20) + px(10);
}

int EmojiSelector::contentHeight() const
{
    return Rows * cell() + px(10) + px(10) + (m_emojiOnly ? 0 : m_tabBar->height());
}

// The flag is set before the tab is selected because layoutContent reads it and a tab change lays
// the box out. The two calls at the end cover the case where the emoji tab was already current and
// onTabSelected does nothing.
void EmojiSelector::setEmojiOnly(bool emojiOnly)
{
    if (emojiOnly == m_emojiOnly) {
        return;
    }
    m_emojiOnly = emojiOnly;
    if (emojiOnly) {
        m_tabBar->selectItem(EmojiTab);
    }
    showChildren();
    layoutContent();
}

void EmojiSelector::setHistory(base::History* history)
{
    m_history = history;
    m_giphyContent->setHistory(history);
}

void EmojiSelector::resetGiphy()
{
    m_giphyContent->reset();
}

base::CVGiphyMedia* EmojiSelector::giphyItem(qint64 id) const
{
    return m_giphyContent->item(id);
}

// The part of the page in view, in the page's own coordinates: the viewport's rectangle moved down
// by the scroll value.
QRect EmojiSelector::visibleContentRect(int value) const
{
    return m_scrollArea->viewport()->rect().translated(0, value);
}

void EmojiSelector::scrollToTop()
{
    m_scrollArea->verticalScrollBar()->setValue(0);
}

// Derives visibility from m_currentTab and m_emojiOnly alone, so it can be called again at any
// time. The search field and the GIF page show together, on both the GIF and the sticker tab.
void EmojiSelector::showChildren()
{
    // The strip takes the keyboard while it shows.
    setFocusPolicy(m_currentTab == EmojiTab ? Qt::TabFocus : Qt::NoFocus);
    m_tabBar->setVisible(!m_emojiOnly);
    const bool giphy = m_currentTab == GifsTab || m_currentTab == StickersTab;
    m_search->setVisible(giphy);
    m_giphyContent->setVisible(giphy);
    m_content->setVisible(m_currentTab == EmojiTab);
    m_scrollArea->show();
}

void EmojiSelector::prepareToShow()
{
    reorderRecentEmoji();
    m_content->update();
    scrollToTop();
}

void EmojiSelector::onTabSelected(int id)
{
    if (id == m_currentTab) {
        return;
    }
    // A QScrollArea deletes the widget it holds when it is given another, so the old page is taken
    // out first. Making the selector its parent again keeps it owned and ready for the next
    // switch.
    if (QWidget* previous = m_scrollArea->takeWidget()) {
        previous->setParent(this);
        previous->hide();
    }
    // Hidden before it is cleared: onGiphySearchQueryChanged ignores a hidden field, so a
    // queryChanged sent during the clearing starts no search.
    m_search->hide();
    m_search->input()->clear();
    m_giphyContent->reset();
    m_currentTab = id;
    if (id == EmojiTab) {
        m_scrollArea->setWidget(m_content);
        m_content->show();
    } else {
        m_search->show();
        m_search->raise();
        m_scrollArea->setWidget(m_giphyContent);
        m_giphyContent->show();
        m_giphyContent->setVisibleRect(visibleContentRect(0));
        m_giphyContent->search(giphyType(), QString());
    }
    scrollToTop();
    showChildren();
    layoutContent();
    update();
}

// Returns the picker to the emoji tab once it is gone from view. When that changes the tab,
// onTabSelected also clears the search field and resets the GIF page.
void EmojiSelector::onFadedOut()
{
    m_tabBar->selectItem(EmojiTab);
}

void EmojiSelector::onGiphySearchQueryChanged(const QString& query)
{
    if (m_search->isHidden()) {
        return;
    }
    scrollToTop();
    m_giphyContent->setVisibleRect(visibleContentRect(0));
    m_giphyContent->search(giphyType(), query.trimmed());
}

void EmojiSelector::onContentScroll(int value)
{
    if (m_currentTab == GifsTab || m_currentTab == StickersTab) {
        m_giphyContent->setVisibleRect(visibleContentRect(value));
        m_giphyContent->update();
        // Asks for the next page shortly before the end is reached: with a maximum of 1000 and
        // px(80) equal to 80, from value 920 on.
        if (value >= m_scrollArea->verticalScrollBar()->maximum() - px(LoadMoreDistance)) {
            m_giphyContent->loadMoreItems(GiphyBrowserContent::NextPage);
        }
        return;
    }
    // The current category is the section that the top edge of the view falls in. A section at y
    // 300 with height 240 matches values 300 to 539; a value in no section leaves -1, the key of
    // the recently used emoji.
    m_currentCategory = -1;
    for (auto it = m_content->sections().cbegin(); it != m_content->sections().cend(); ++it) {
        const QRect band = it.value()->geometry();
        if (value >= band.top() && value < band.top() + band.height()) {
            m_currentCategory = it.key();
            break;
        }
    }
    update(m_stripRect);
    // Scrolling moves the cells under a resting mouse without a mouse move event, so the section
    // under the pointer is told the new position itself.
    for (EmojiCollectionWidget* section : m_content->sections()) {
        if (section->underMouse()) {
            section->hoverAt(section->mapFromGlobal(QCursor::pos()));
        }
    }
}

// Stacks the tab bar, the scroll area and the bottom row inside the shadow margin. The height
// reserved around the scroll area is the same in both modes except for the tab bar's own height,
// which emojiOnly leaves out.
void EmojiSelector::layoutContent()
{
    const int m = shadowSize();
    const int s10 = px(10);
    const int s20 = px(20);
    const int s2 = px(4) / 2;
    const int c = cell();
    const QRect box = contentRect();
    const int left = m + s2 + s10;
    const int scrollWidth = box.width() - (2 * m + s20 + s10 + px(4) - px(8) - px(5));
    int top = left;
    int reserved = c + 2 * m + s10;
    if (!m_emojiOnly) {
        m_tabBar->setGeometry(left, left, scrollWidth, m_tabBar->height());
        m_tabBar->raise();
        // bottom() is the bar's last row, so on the emoji tab the scroll area overlaps the bar by
        // one pixel row; raise() keeps the bar on top there.
        top = m_tabBar->geometry().bottom();
        if (m_currentTab == GifsTab || m_currentTab == StickersTab) {
            top += s10;
        }
        reserved = 2 * m + m_tabBar->height() + s10 + c;
    }
    m_scrollArea->setGeometry(left, top, scrollWidth, box.height() - (reserved + s10 + px(4)));
    // The strip and the search field take the same place under the scroll area; the current tab
    // decides which of them appears.
    const int below = m_scrollArea->geometry().bottom() + s10 + 1;
    m_stripRect = QRect(m, below, box.width() - 2 * m, c);
    m_search->setGeometry(left, below, scrollWidth, px(SearchHeight));
    // Comes after the scroll area's setGeometry, because the page takes its size from the
    // viewport.
    m_giphyContent->setAvailableWidth(m_scrollArea->viewport()->width(), true);
    m_giphyContent->setEmptyHeight(m_scrollArea->viewport()->height());
}

void EmojiSelector::paintContent(QPainter& painter)
{
    if (m_currentTab != EmojiTab) {
        return;
    }
    painter.fillRect(m_stripRect, guiStyle().color(ColorSlot::AudioItemBackground).color());
    // Whole-number division gives equal slots and leaves the rest at the right: a strip 300 wide
    // has 8 slots of 37 and 4 pixels over. The map iterates in key order, so slot 0 is key -1. In
    // a slot of 37 an icon 21 wide starts 8 pixels in.
    const int slotCount = int(m_tabIcons.size());
    const int slotWidth = m_stripRect.width() / slotCount;
    int index = 0;
    for (auto it = m_tabIcons.cbegin(); it != m_tabIcons.cend(); ++it, ++index) {
        const QPixmap& icon = it.key() == m_currentCategory ? it.value().second : it.value().first;
        const int x = m_stripRect.left() + index * slotWidth + (slotWidth - px(StripIconWidth)) / 2;
        const int y = m_stripRect.top() + (m_stripRect.height() - px(StripIconHeight)) / 2;
        painter.drawPixmap(x, y, icon);
    }
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(guiStyle().color(ColorSlot::Accent).color(), px(2)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(stripSlotRect(m_focusedSlot).adjusted(px(2), px(2), -px(2), -px(2)), px(4),
                                px(4));
    }
}

void EmojiSelector::mouseMoveEvent(QMouseEvent* event)
{
    ToolBox::mouseMoveEvent(event);
    // Reached without a pressed button because the constructor turns mouse tracking on.
    const bool overStrip = m_currentTab == EmojiTab && m_stripRect.contains(event->position().toPoint());
    setCursor(overStrip ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void EmojiSelector::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_currentTab != EmojiTab || !m_stripRect.contains(point)) {
        ToolBox::mousePressEvent(event);
        return;
    }
    const int slotWidth = m_stripRect.width() / stripSlotCount();
    jumpToSlot((point.x() - 5) / slotWidth);
}

// Clamps the slot, so Left on the first and Right on the last stay put. focusInEvent calls it with
// the unchanged slot to paint the ring and announce the focus again.
void EmojiSelector::focusSlot(int slot)
{
    m_focusedSlot = qBound(0, slot, stripSlotCount() - 1);
    update(m_stripRect);
    if (hasFocus()) {
        if (QAccessibleInterface* box = QAccessible::queryAccessibleInterface(this)) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            // EmojiSelectorAccessible lists the slots after the child widgets. With 5 widgets and
            // 8 slots, slot 2 is child 13 - 8 + 2 = 7.
            focus.setChild(box->childCount() - stripSlotCount() + m_focusedSlot);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

// The strip uses these keys on the emoji tab only; other keys, and all keys on the other tabs, go
// on to ToolBox.
void EmojiSelector::keyPressEvent(QKeyEvent* event)
{
    if (m_currentTab == EmojiTab) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            focusSlot(m_focusedSlot + (event->key() == Qt::Key_Left ? -1 : 1));
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            jumpToSlot(m_focusedSlot);
            event->accept();
            return;
        default:
            break;
        }
    }
    ToolBox::keyPressEvent(event);
}

void EmojiSelector::focusInEvent(QFocusEvent* event)
{
    ToolBox::focusInEvent(event);
    focusSlot(m_focusedSlot);
}

void EmojiSelector::focusOutEvent(QFocusEvent* event)
{
    ToolBox::focusOutEvent(event);
    update(m_stripRect);
}

// Must divide the strip as paintContent does, or the focus ring and the accessible rectangles
// drift away from the icons.
QRect EmojiSelector::stripSlotRect(int slot) const
{
    const int slotWidth = m_stripRect.width() / stripSlotCount();
    return QRect(m_stripRect.left() + slot * slotWidth, m_stripRect.top(), slotWidth, m_stripRect.height());
}

// Slot 0 is section key -1, hence slot - 1. A key without a section yields a null pointer and so
// an empty name.
QString EmojiSelector::stripSlotName(int slot) const
{
    const EmojiCollectionWidget* section = m_content->sections().value(slot - 1);
    return section != nullptr ? section->title() : QString();
}

// Only moves the scroll bar; the highlight follows through valueChanged and onContentScroll. A
// slot without a section goes to the top.
void EmojiSelector::jumpToSlot(int slot)
{
    const EmojiCollectionWidget* section = m_content->sections().value(slot - 1);
    m_scrollArea->verticalScrollBar()->setValue(section != nullptr ? section->y() : 0);
}

} // namespace cvd::gui
