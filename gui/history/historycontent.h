#pragma once

#include "base/context/contextmember.h"
#include "base/history/historiesmanagersubscriber.h"
#include "gui/history/historylayout.h"
#include "gui/text/link.h"
#include "gui/text/textrange.h"
#include "gui/widgets/animatedcolor.h"
#include "gui/widgets/animatedvalue.h"
#include "gui/widgets/contextmenu.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace cvd::base {
class HistoriesManager;
class History;
class HistoryItem;
class HistoryMessage;
} // namespace cvd::base

namespace cvd::gui {

class EmojiSelector;
class HistoryView;
class ScrollArea;

// The messages of one chat, painted row by row inside the chat view's scroll area, bottom-aligned
// when they do not fill it. The widget covers the area's viewport and paints the rows at the scroll
// bar's value, whose range it sets: a chat's height is bound to no widget's. It keeps the scroll
// position on a row while slices load above or below and the width changes, asks for older, newer
// or surrounding slices as the user scrolls, marks what was seen read, refreshes the reactions of
// the rows in view and highlights a message it jumps to. The history's blocks hold the rows' places
// and the scroll anchor; what the widget keeps of rows is known by their item's serial, never by a
// pointer that could outlive its item.
class HistoryContent : public QWidget, public base::ContextMember, public base::HistoriesManagerSubscriber
{
    Q_OBJECT

public:
    static constexpr qint32 NewestMessage = 0x7FFFFFFF;
    static constexpr int ReadDelayMs = 500;
    static constexpr int ReactionsIntervalMs = 15000;
    static constexpr int ReactionsSoonMs = 1000;
    static constexpr int LoadDelayMs = 100;
    static constexpr int LoadRetryMs = 2000;
    static constexpr int LoadingBarDelayMs = 500;
    static constexpr int LoadingBarMs = 2500;
    static constexpr int HighlightMs = 2500;
    static constexpr int AutoScrollMs = 10;

    // What dragging with the left button does to the messages it passes.
    enum SelectionMode
    {
        NoDragSelection = 0,
        DragSelect = 1,
        DragDeselect = 2,
    };

    HistoryContent(HistoryView* view, ScrollArea* scrollArea);
    ~HistoryContent() override;

    base::History* history() const { return m_history; }
    void setHistory(base::History* history);
    void reset();
    // The rows laid out for the history's width; null without a history.
    HistoryLayout* layout() const { return m_layout.get(); }
    // Lays the rows out for the width, returns the height. A new width lays out the rows in view
    // at once; the others settle in slices from the event loop, or as they come into view or are
    // asked for, while the scroll anchor keeps its place.
    int layoutHistory(int width);
    // Lays the row out for the width now when it still waits to settle.
    void settleRow(int index);
    // The rows of chats left are still being destroyed, in slices from the event loop.
    bool isReleasing() const { return !m_leftLayouts.empty(); }
    // Covers the viewport and sets the scroll bar's range to the history's height.
    void resizeToHistory();
    void applyScroll();
    void showMessage(qint32 id);
    void scrollToMessage(qint32 id, bool highlight);
    bool isMessageVisible(qint32 id) const;
    // Repaints the rows from top to bottom, history coordinates.
    void updateBand(int top, int bottom);
    void onNewMessages();
    void refreshUnreadBar();
    void checkLoad(int delayMs);
    int topOffset() const { return m_topOffset; }
    // The widget's y of the history's top: the top offset less the scroll bar's value.
    int rowsTop() const;
    // The item the history keeps the scroll position on; null at the end.
    base::HistoryItem* scrollAnchorItem() const;
    int scrollAnchorOffset() const;
    void setScrollAnchor(base::HistoryItem* item, int offset);
    // The newest own message the server still lets the user edit; null when none is listed.
    base::HistoryMessage* lastEditableMessage() const;
    bool isLoadingBarRunning() const { return !m_loadingBar.isFinished(); }
    qint32 highlightId() const { return m_highlightId; }
    // The message opened from a search in the chat: its bubble marks what the query found, drawn
    // as a selection, until another mark is set or the chat leaves; -1 clears it.
    void markFound(qint32 id, const QString& query);
    // The text of the row the mark covers; empty for every other row.
    TextRange foundRange(const HistoryItemView& view) const;
    QTimer& readTimer() { return m_readTimer; }
    QTimer& reactionsTimer() { return m_reactionsTimer; }
    QTimer& loadTimer() { return m_loadTimer; }
    QTimer& loadingBarDelay() { return m_loadingBarDelay; }

    // The view of the listed item with the serial; null when it is not a row of the chat.
    HistoryItemView* rowView(quint64 serial);

    // Questions about messages first bring the rows in line with the chat's items, so none names
    // a message that left. The selected messages in id order.
    QList<base::HistoryMessage*> selectedMessages();
    int selectedCount()
    {
        syncRows();
        return int(m_selection.size());
    }
    bool isSelected(const base::HistoryItem* item) const;
    // The message whose text is being selected, and the range; null and empty when none.
    base::HistoryMessage* textSelectedMessage();
    TextRange textSelection() const { return m_textRange; }
    int dragSelectionMode() const { return m_dragMode; }
    int autoScrollStep() const { return m_autoScrollStep; }
    const base::LinkPtr& hoveredLink() const { return m_hoveredLink; }
    QTimer& autoScrollTimer() { return m_autoScrollTimer; }
    QTimer& tripleClickTimer() { return m_tripleClickTimer; }
    // The milliseconds clock of clicks; the process clock unless a test gives its own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // The row the keyboard is on, -1 for none; it is outlined while the rows have the focus.
    int keyboardRow() const;
    void setKeyboardRow(int index);
    // The message menu of the row, as the menu key or a reader's action opens it.
    void showRowMenu(int index);
    // The links of the row's text, in their order; Right and Left walk those of the keyboard's
    // row, Return performs the one it is on (-1 for none).
    QList<base::LinkPtr> rowLinks(int index) const;
    int keyboardLink() const;
    void setKeyboardLink(int link);
    // The text of the keyboard's link, drawn as selected while the rows have the focus; empty
    // without one.
    TextRange keyboardLinkRange() const;
    void activateRowLink(int index, int link);

    // The message menu, opened by a right click on a message's bubble.
    void showPopupMenu(const QPoint& globalPos, base::HistoryMessage* message, const base::LinkPtr& link);
    ContextMenu* popupMenu() const { return m_popupMenu.data(); }
    bool isPopupMenuOpen() const { return !m_popupMenu.isNull(); }
    // The message the menu was opened on; null once it left the chat or was hidden.
    base::HistoryMessage* popupMessage();
    const base::LinkPtr& popupLink() const { return m_popupLink; }
    // The emoji picker "React" opened; null when none is open.
    EmojiSelector* reactionPicker() const;
    qint32 draftTargetId() const { return m_draftTargetId; }

    bool isHistoriesListener() const override { return true; }
    void onContextChanged(base::Context* old) override;
    void onContextDestroyed() override;
    void onHistoryUpdated(base::History* history, quint32 flags) override;
    void onHistoryIdUpdated(quint64 serial) override;

    void onHistoryLoaded(base::History* history) override;
    void onHistoryLoadFailed(base::History* history) override;
    void onUnreadBarLoaded(base::History* history) override;
    void onLoadingChanged(base::History* history) override;
    void onMediaLoaded(base::History*, base::SharedMediaType) override {}

signals:
    // The set of selected messages may have changed.
    void selectionChanged();

public slots:
    void resetTextSelection();
    void replyAction();
    void editAction();
    void reactAction();
    void forwardAction();
    void deleteAction();
    void selectAction();
    void deselectAction();
    void copyTextAction();
    void readStatusAction();
    void resendAction();
    void deleteMessages(bool forOthers);
    void activatePopupMenuLink();
    void saveAsPopupMenuLink();
    void openWithDefaultAppPopupMenuLink();
    void showInFolderPopupMenuLink();
    void onAutoScroll();
    void onTripleClickTimeout();
    void onScroll(int value);
    void onScrollRangeChanged(int min, int max);
    void readHistory(bool forceRead);
    void readHistory() { readHistory(false); }
    void updateReactions();

protected:
    // The viewport's resizes size the widget and the scroll range.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Up, Down, Home and End walk the rows a row at a time, Right and Left the links of the row;
    // the menu key or Shift+F10 opens the message menu of the row.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Leaves the history and every state of it, the scroll area untouched.
    void forgetHistory();
    // Brings the rows in line with the history before an event reads them, and drops what
    // refers to rows that left.
    void syncRows();
    // Lays out the rows waiting to settle that the view shows; true when heights changed.
    bool layOutInView();
    // A slice of the rows waiting to settle; the next one is queued while rows remain.
    void settleRows();
    // A slice of the rows of chats left; the next one is queued while rows remain.
    void releaseRows();
    // Queues the slice unless it is: it runs after the events queued before it, one a turn of the
    // event loop (a zero timer started again from its timeout may run twice in one turn).
    void queueSlice(bool& queued, void (HistoryContent::*slice)());
    void repaintDirtyBands();
    void pruneSelection();
    void updateHover(const QPoint& point);
    void beginDragSelection(const QPoint& point);
    void updateDragSelection(const QPoint& point);
    // Where the pointer was last seen over this widget, following the scrolling since.
    QPoint lastPointer() const;
    void applyTextSelection(TextRange range, SelectionUnit unit);
    void stopAutoScroll();
    // The row under a history point, -1 for none.
    int rowAt(const QPoint& historyPoint) const;
    QPoint toHistory(const QPoint& widgetPoint) const
    {
        return {widgetPoint.x(), widgetPoint.y() - rowsTop()};
    }
    // The rows shown move with the scroll bar's value.
    void scrollRows(int value);
    // Scrolls the least that shows the content's y with the margin above and below it.
    void ensureVisible(int y, int margin);
    // Row coordinates of a history point: relative to the row's top, components included.
    QPoint inRow(int index, const QPoint& historyPoint) const;
    bool bubbleContains(int index, const QPoint& historyPoint) const;
    qint64 now() const;
    bool inTripleClickPause() const;
    void toggleSelected(int index);
    void closePopups();
    void closeReactionPicker();
    void setDraftTarget(qint32 id);
    void repaintMessage(const base::HistoryItem* item);
    // Whether the chat's peer lets the user delete the messages for everyone.
    bool allowsDeleteForAll(const QList<base::HistoryMessage*>& messages) const;
    bool isInView() const;
    bool isPersistent() const;
    void drawHistory(QPainter& painter, int top, int bottom);
    void drawRow(QPainter& painter, HistoryItemView& view, int y);
    void followLoading();
    void onLoadingBarDelay();
    void anchorToUnreadBar();
    void paintCenteredNotice(QPainter& painter, const QString& text);
    base::HistoriesManager* manager() const;
    base::HistoryMessage* messageById(qint32 id) const;

    HistoryView* m_view;
    ScrollArea* m_scrollArea;
    base::History* m_history = nullptr;
    std::unique_ptr<HistoryLayout> m_layout;
    // The layouts of chats left, oldest first; they go with the context, whose items they show.
    std::vector<std::unique_ptr<HistoryLayout>> m_leftLayouts;
    bool m_active = false;
    qint32 m_pendingScrollId = -1;
    bool m_adjustingScroll = false;
    // A slice of settling keeps the anchor without revealing the scroll bar.
    bool m_quietScroll = false;
    int m_topOffset = 0;
    // The scroll bar's value the widget shows.
    int m_shownValue = 0;
    qint32 m_highlightId = -1;
    qint32 m_foundId = -1;
    QString m_foundQuery;
    AnimatedColor m_highlight;
    AnimatedValue<int> m_loadingBar;
    QRect m_catRect;
    QPoint m_pointerInViewport;
    QPointer<ContextMenu> m_popupMenu;
    QPointer<EmojiSelector> m_reactionPicker;
    quint64 m_popupSerial = 0;
    base::LinkPtr m_popupLink;
    qint32 m_draftTargetId = -1;
    quint64 m_hoveredSerial = 0;
    quint64 m_keyboardSerial = 0;
    int m_keyboardLink = -1;
    base::LinkPtr m_hoveredLink;
    base::LinkPtr m_pressedLink;
    QSet<quint64> m_selection;
    int m_dragMode = NoDragSelection;
    quint64 m_textSerial = 0;
    TextRange m_textRange;
    SelectionUnit m_textUnit = SelectionUnit::Character;
    quint16 m_textAnchor = 0;
    QPoint m_pressPoint;
    QPoint m_lastClickPoint;
    qint64 m_lastTripleClick = 0;
    int m_autoScrollStep = 0;
    std::function<qint64()> m_clock;
    QTimer m_tripleClickTimer;
    QTimer m_autoScrollTimer;
    QTimer m_readTimer;
    QTimer m_reactionsTimer;
    QTimer m_loadTimer;
    QTimer m_loadingBarDelay;
    bool m_settleQueued = false;
    bool m_releaseQueued = false;
};

} // namespace cvd::gui
