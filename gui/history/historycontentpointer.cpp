/*
 * Turns mouse, wheel, keyboard and focus events on the chat history into text selection, message
 * selection, link clicks and popup menus. A typical handler calls syncRows first, converts the
 * pointer to history coordinates, asks m_layout for the row there and then talks to that row's
 * view. Rows are remembered between events by serial, with 0 for none, because an index can shift
 * when the layout changes. A left press stores m_pressPoint, moves then extend either text inside
 * one bubble or a drag across rows, and the release settles clicks and clears the point. A null
 * m_pressPoint means there is no press to act on. The keyboard has its own current row and link,
 * separate from both kinds of selection.
 */
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "core/clock.h"
#include "gui/history/historycontent.h"
#include "gui/history/historyview.h"
#include "gui/history/items/historydocument.h"
#include "gui/history/items/historymessageview.h"
#include "gui/text/abstracttextlink.h"
#include "gui/text/itextblock.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/scrollarea.h"
#include "mmedia/player.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace cvd::gui {

namespace {

// Null unless the view is a message view whose media is a document. dynamic_cast passes null
// through, so a null view or null media also ends up as null.
const HistoryDocument* documentOf(const HistoryItemView* view)
{
    const auto* message = dynamic_cast<const HistoryMessageView*>(view);
    return message != nullptr ? dynamic_cast<const HistoryDocument*>(message->media()) : nullptr;
}

// With a double click interval of 400 ms this is 600 ms. It serves both as the wait for a third
// click and as the quiet time after one.
int tripleClickPauseMs()
{
    return int(1.5 * QApplication::doubleClickInterval());
}

} // namespace

// m_clock replaces the shared clock when it is set. Times from here are compared with
// m_lastTripleClick, so both have to come from the same source.
qint64 HistoryContent::now() const
{
    return m_clock ? m_clock() : Clock::instance().elapsedMs();
}

// An m_lastTripleClick of 0 means there has been none yet. With a pause of 600 ms and a triple
// click at 10000, clicks up to and including 10600 fall inside it, which keeps them from undoing
// the paragraph just selected.
bool HistoryContent::inTripleClickPause() const
{
    return m_lastTripleClick != 0 && now() - m_lastTripleClick <= tripleClickPauseMs();
}

// Syncs first, so the index is looked up in the current layout. Returns null when the serial has
// no row.
HistoryItemView* HistoryContent::rowView(quint64 serial)
{
    syncRows();
    const int index = m_layout ? m_layout->indexOfSerial(serial) : -1;
    return index >= 0 ? m_layout->viewAt(index) : nullptr;
}

// A full layout also resizes the widget; otherwise the scroll position is applied again if
// layOutInView returns true. With no m_layout, control still goes to layOutInView.
void HistoryContent::syncRows()
{
    if (m_layout && m_layout->needsLayout()) {
        layoutHistory(m_scrollArea->width());
        resizeToHistory();
    } else if (layOutInView()) {
        applyScroll();
    }
}

// Forgets serials that no longer have a row. The text range goes together with its serial, because
// its offsets mean nothing in another message. m_keyboardSerial needs no clearing here, as
// keyboardRow gives -1 once the lookup fails.
void HistoryContent::pruneSelection()
{
    if (!m_layout) {
        return;
    }
    if (m_hoveredSerial != 0 && m_layout->indexOfSerial(m_hoveredSerial) < 0) {
        m_hoveredSerial = 0;
    }
    if (m_textSerial != 0 && m_layout->indexOfSerial(m_textSerial) < 0) {
        m_textSerial = 0;
        m_textRange = {};
    }
    const qsizetype before = m_selection.size();
    // Messages hidden since they were selected leave the selection too.
    m_selection.removeIf([this](quint64 serial) {
        const int index = m_layout->indexOfSerial(serial);
        return index < 0 || HistoryItemView::isItemHidden(m_layout->itemAt(index));
    });
    // Removal can only shrink the set, so comparing sizes is enough, and several dropped messages
    // cause a single signal.
    if (m_selection.size() != before) {
        emit selectionChanged();
    }
}

// Serials without a row are skipped. The cast relies on updateDragSelection and toggleSelected
// checking isMessage before they add a serial.
QList<base::HistoryMessage*> HistoryContent::selectedMessages()
{
    syncRows();
    QList<base::HistoryMessage*> messages;
    for (quint64 serial : m_selection) {
        const int index = m_layout ? m_layout->indexOfSerial(serial) : -1;
        if (index >= 0) {
            messages.append(static_cast<base::HistoryMessage*>(m_layout->itemAt(index)));
        }
    }
    // The order of the selection set carries no meaning, so callers get the messages by ascending
    // id.
    std::sort(messages.begin(), messages.end(),
              [](const base::HistoryMessage* a, const base::HistoryMessage* b) { return a->id() < b->id(); });
    return messages;
}

bool HistoryContent::isSelected(const base::HistoryItem* item) const
{
    return item != nullptr && m_selection.contains(item->serial());
}

// A plain click in a selectable bubble already sets m_textSerial, so a message can be returned
// while the selected range is still empty.
base::HistoryMessage* HistoryContent::textSelectedMessage()
{
    syncRows();
    const int index = m_layout && m_textSerial != 0 ? m_layout->indexOfSerial(m_textSerial) : -1;
    return index < 0 ? nullptr : static_cast<base::HistoryMessage*>(m_layout->itemAt(index));
}

// Takes history coordinates and uses y alone. Returns -1 without a layout, and callers treat a
// negative index as no row.
int HistoryContent::rowAt(const QPoint& historyPoint) const
{
    return m_layout ? m_layout->indexAt(historyPoint.y()) : -1;
}

// Needs a layout and a valid index. For a row whose top is 300, the point (50, 340) becomes (50,
// 40).
QPoint HistoryContent::inRow(int index, const QPoint& historyPoint) const
{
    return {historyPoint.x(), historyPoint.y() - m_layout->rowTop(index)};
}

bool HistoryContent::bubbleContains(int index, const QPoint& historyPoint) const
{
    const QPoint point = inRow(index, historyPoint);
    return m_layout->viewAt(index)->itemContains(point.x(), point.y());
}

// Looks for a link or text under the pointer unless a drag, a message selection or the Giphy
// browser is active. In those cases the hovered link is cleared, which matters beyond the cursor:
// mousePressEvent takes its link from m_hoveredLink, so clicks made while messages are selected
// toggle rows instead of opening links.
void HistoryContent::updateHover(const QPoint& point)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (m_history != nullptr && m_layout && m_dragMode == NoDragSelection && m_selection.isEmpty() &&
        !m_view->isGiphyBrowserVisible()) {
        const QPoint at = toHistory(point);
        const int index = rowAt(at);
        quint64 serial = 0;
        m_hoveredLink.clear();
        if (index >= 0) {
            HistoryItemView* view = m_layout->viewAt(index);
            serial = view->item()->serial();
            const QPoint row = inRow(index, at);
            bool overText = false;
            view->itemHitTest(row.x(), row.y(), m_hoveredLink, overText);
            if (m_hoveredLink) {
                const HistoryDocument* document = documentOf(view);
                shape = m_hoveredLink->kind() == base::LinkKind::HistoryDocument && document != nullptr &&
                                document->isVideoPlaying()
                            ? Qt::SizeAllCursor
                            : Qt::PointingHandCursor;
            } else if (overText) {
                shape = Qt::IBeamCursor;
            }
            // The view's mouse methods expect y measured below the row's components. With
            // components 20 high, a row y of 50 is passed as 30.
            view->mouseMove(QPoint(row.x(), row.y() - view->componentsHeight()));
        }
        // The row the pointer has left gets a null point as its last move. It is looked up by
        // serial because it may have disappeared since it was hovered.
        if (m_hoveredSerial != 0 && m_hoveredSerial != serial) {
            const int previous = m_layout->indexOfSerial(m_hoveredSerial);
            if (previous >= 0) {
                m_layout->viewAt(previous)->mouseMove(QPoint());
            }
        }
        m_hoveredSerial = serial;
    } else {
        m_hoveredLink.clear();
    }
    if (cursor().shape() != shape) {
        setCursor(shape);
    }
}

void HistoryContent::enterEvent(QEnterEvent* event)
{
    syncRows();
    updateHover(event->position().toPoint());
}

// Ends the drag but keeps m_pressPoint, so a later move with the button still down can start a
// drag again from the same press.
void HistoryContent::leaveEvent(QEvent*)
{
    m_dragMode = NoDragSelection;
    m_pressedLink.clear();
    m_hoveredLink.clear();
    stopAutoScroll();
    setCursor(Qt::ArrowCursor);
}

// A nonzero step doubles as the sign that auto scrolling is on, so repeated calls are harmless.
void HistoryContent::stopAutoScroll()
{
    if (m_autoScrollStep != 0) {
        m_autoScrollStep = 0;
        m_autoScrollTimer.stop();
    }
}

// The scroll bar clamps the value to its range, so ticks at either end change nothing.
void HistoryContent::onAutoScroll()
{
    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    bar->setValue(bar->value() + m_autoScrollStep);
}

// With the point null, the next press counts as a fresh click and not as the third of a series.
void HistoryContent::onTripleClickTimeout()
{
    m_lastClickPoint = QPoint();
}

// Lets the view adjust the range to the unit, then stores and repaints it. Nothing happens when
// the text row is gone or the adjusted range equals the current one. A non-empty range takes the
// focus, so that Ctrl+C reaches keyPressEvent; an empty one hands it to m_view.
void HistoryContent::applyTextSelection(TextRange range, SelectionUnit unit)
{
    const int index = m_layout && m_textSerial != 0 ? m_layout->indexOfSerial(m_textSerial) : -1;
    if (index < 0) {
        return;
    }
    const TextRange adjusted = m_layout->viewAt(index)->adjustSelection(range, unit);
    if (adjusted == m_textRange) {
        return;
    }
    m_textRange = adjusted;
    updateBand(m_layout->rowTop(index), m_layout->rowTop(index) + m_layout->rowHeight(index));
    if (adjusted.from == adjusted.to) {
        m_view->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

// Call this before setting m_textSerial to 0. applyTextSelection finds its row through that
// serial, so in the other order it would return early and leave the old range stored.
void HistoryContent::resetTextSelection()
{
    m_textAnchor = 0;
    applyTextSelection({}, SelectionUnit::Character);
}

void HistoryContent::mousePressEvent(QMouseEvent* event)
{
    if (m_history == nullptr) {
        event->ignore();
        return;
    }
    syncRows();
    if (isPopupMenuOpen()) {
        return;
    }
    if (!m_layout || m_layout->isEmpty()) {
        if (m_catRect.contains(event->pos())) {
            mmedia::Player::instance()->playSound(mmedia::Player::Cat, false);
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Stored relative to the top of the rows, the coordinates rowAt and inRow work with.
    m_pressPoint = QPoint(event->pos().x(), qRound(event->position().y()) - rowsTop());
    const int index = rowAt(m_pressPoint);
    if (index >= 0) {
        HistoryItemView* view = m_layout->viewAt(index);
        const QPoint row = inRow(index, m_pressPoint);
        view->mousePress(QPoint(row.x(), row.y() - view->componentsHeight()));
    }
    // A press on a link leaves m_pressPoint null, so moving cannot select text or rows and the
    // release has just the link to deal with.
    if (m_hoveredLink) {
        m_pressedLink = m_hoveredLink;
        m_pressPoint = QPoint();
        return;
    }
    // Returning before the reset keeps the paragraph from the triple click selected.
    if (inTripleClickPause()) {
        return;
    }
    resetTextSelection();
    m_textSerial = 0;
    if (index < 0 || !m_layout->viewAt(index)->isSelectable() || !bubbleContains(index, m_pressPoint)) {
        return;
    }
    SelectionUnit unit = SelectionUnit::Character;
    // m_lastClickPoint is set by a double click and cleared by its timer, so a press close to it
    // is the third click. With a drag distance of 10, an offset of 3 and 4 gives 7 and counts,
    // while 6 and 4 gives 10 and does not.
    if (!m_lastClickPoint.isNull() &&
        (m_pressPoint - m_lastClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        m_lastClickPoint = QPoint();
        m_tripleClickTimer.stop();
        m_lastTripleClick = now();
        unit = SelectionUnit::Paragraph;
    }
    HistoryItemView* view = m_layout->viewAt(index);
    const QPoint row = inRow(index, m_pressPoint);
    m_textSerial = view->item()->serial();
    m_textUnit = unit;
    m_textAnchor = view->itemTextCursorAt(row.x(), row.y());
    // Both ends sit at the anchor. For a paragraph it is adjustSelection that has to widen the
    // range; for single characters it starts out empty.
    applyTextSelection({m_textAnchor, m_textAnchor}, unit);
}

// Qt delivers this event in place of the second press, so it has to set m_pressPoint and the text
// anchor itself. The third click arrives as an ordinary press again, and the point and timer set
// here let mousePressEvent recognise it.
void HistoryContent::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_history == nullptr) {
        event->ignore();
        return;
    }
    syncRows();
    if (event->button() != Qt::LeftButton || inTripleClickPause() || !m_selection.isEmpty() || !m_layout) {
        return;
    }
    resetTextSelection();
    m_textSerial = 0;
    const QPoint at(event->pos().x(), qRound(event->position().y()) - rowsTop());
    const int index = rowAt(at);
    if (index < 0) {
        return;
    }
    HistoryItemView* view = m_layout->viewAt(index);
    const QPoint row = inRow(index, at);
    if (view->isSelectable() && bubbleContains(index, at)) {
        m_lastClickPoint = at;
        m_pressPoint = at;
        m_tripleClickTimer.start(tripleClickPauseMs());
        m_textSerial = view->item()->serial();
        m_textUnit = SelectionUnit::Word;
        m_textAnchor = view->itemTextCursorAt(row.x(), row.y());
        applyTextSelection({m_textAnchor, m_textAnchor}, SelectionUnit::Word);
    } else if (view->componentAt(row.y()) == HistoryItemComponent::UnreadBar) {
        QScrollBar* bar = m_scrollArea->verticalScrollBar();
        bar->setValue(bar->maximum());
        m_history->updateUnreadBar();
    }
}

// The pointer is kept in viewport coordinates because the widget can move beneath a still pointer.
// Mapping back gives the widget point that is under it now.
QPoint HistoryContent::lastPointer() const
{
    return mapFrom(m_scrollArea->viewport(), m_pointerInViewport);
}

// With the left button held, a drag across rows gets the first chance. If beginDragSelection
// declines, the move extends the text selection.
void HistoryContent::mouseMoveEvent(QMouseEvent* event)
{
    syncRows();
    const QPoint point = event->pos();
    m_pointerInViewport = mapTo(m_scrollArea->viewport(), point);
    if ((event->buttons() & Qt::LeftButton) && !m_pressPoint.isNull() && m_layout) {
        if (m_dragMode == NoDragSelection) {
            beginDragSelection(point);
        }
        if (m_dragMode != NoDragSelection) {
            updateDragSelection(point);
            const int distance = point.y();
            const int area = m_scrollArea->height();
            int step = 0;
            if (distance < 0) {
                // The step grows with the distance outside the area, from 1 up to px(20). If px
                // returns its argument, y = -2 gives -1, y = -30 gives -7 and y = -200 is held at
                // -20. Below an area of 600, y = 640 gives 10.
                step = std::max(std::min(distance / px(4), -1), -px(20));
            } else if (distance <= area) {
                stopAutoScroll();
                updateHover(point);
                return;
            } else {
                step = std::min(std::max((distance - area) / px(4), 1), px(20));
            }
            m_autoScrollStep = step;
            // A running timer is left alone and just picks up the new step. Restarting it on each
            // move would keep putting off the next tick.
            if (!m_autoScrollTimer.isActive()) {
                m_autoScrollTimer.start(AutoScrollMs);
            }
        } else if (m_selection.isEmpty()) {
            const int index = m_textSerial != 0 ? m_layout->indexOfSerial(m_textSerial) : -1;
            const QPoint at(point.x(), qRound(event->position().y()) - rowsTop());
            // Outside the bubble the range stays as it was last set.
            if (index >= 0 && bubbleContains(index, at)) {
                const QPoint row = inRow(index, at);
                const quint16 cursorAt = m_layout->viewAt(index)->itemTextCursorAt(row.x(), row.y());
                // The range must run forwards even when dragging backwards: anchor 12 and cursor 5
                // give 5 to 12. m_textUnit keeps a drag after a double click working in words.
                const TextRange range{std::min(m_textAnchor, cursorAt), std::max(m_textAnchor, cursorAt)};
                if (range != m_textRange) {
                    applyTextSelection(range, m_textUnit);
                }
            }
        }
    }
    updateHover(point);
}

// Decides whether a held press has become a drag over rows, and sets m_dragMode if so. Both the
// press and the pointer must be on a row.
void HistoryContent::beginDragSelection(const QPoint& point)
{
    if (m_pressPoint.isNull() || m_history == nullptr || !m_layout) {
        return;
    }
    const QPoint cursor = toHistory(point);
    const int pressed = rowAt(m_pressPoint);
    const int under = rowAt(cursor);
    if (pressed < 0 || under < 0) {
        return;
    }
    const int textRow = m_textSerial != 0 ? m_layout->indexOfSerial(m_textSerial) : -1;
    // While the pointer is inside the bubble whose text is being selected, the move belongs to the
    // text.
    if (textRow >= 0 && bubbleContains(textRow, cursor)) {
        return;
    }
    // Within the pressed row just vertical movement counts, and it must exceed px(15). Reaching
    // another row is enough by itself.
    if (pressed == under && std::abs(cursor.y() - m_pressPoint.y()) <= px(15)) {
        return;
    }
    const base::HistoryItem* item = m_layout->itemAt(pressed);
    // The pressed row fixes the mode for the whole drag: starting on a selected message deselects,
    // starting elsewhere selects.
    m_dragMode = item->isMessage() && isSelected(item) ? DragDeselect : DragSelect;
    m_hoveredLink.clear();
    m_pressedLink.clear();
    resetTextSelection();
    m_textSerial = 0;
}

// Applies the drag mode to the rows from the pressed one to the one under the pointer, in either
// direction. Pressing row 5 and pointing at row 2 covers rows 2 to 5. Rows the pointer has moved
// back from are not visited, so they keep the state the drag gave them.
void HistoryContent::updateDragSelection(const QPoint& point)
{
    if (m_pressPoint.isNull() || m_history == nullptr || !m_layout || m_layout->isEmpty()) {
        return;
    }
    const int first = rowAt(m_pressPoint);
    const int second = rowAt(toHistory(point));
    if (first < 0 || second < 0) {
        return;
    }
    const int from = std::min(m_layout->rowTop(first), m_layout->rowTop(second));
    const int to = std::max(m_layout->rowTop(first) + m_layout->rowHeight(first),
                            m_layout->rowTop(second) + m_layout->rowHeight(second));
    for (int index = m_layout->firstBelow(from); index < m_layout->count() && m_layout->rowTop(index) < to;
         ++index) {
        const auto* message = static_cast<const base::HistoryMessage*>(m_layout->itemAt(index));
        // Deleted and local messages stay out of the selection, as in toggleSelected.
        if (!message->isMessage() || message->isDeleted() || message->isLocal()) {
            continue;
        }
        const qsizetype before = m_selection.size();
        if (m_dragMode == DragSelect) {
            m_selection.insert(message->serial());
        } else {
            m_selection.remove(message->serial());
        }
        // The sizes differ only if the insert or remove changed something, so rows already in the
        // wanted state cause no repaint or signal.
        if (m_selection.size() != before) {
            updateBand(m_layout->rowTop(index), m_layout->rowTop(index) + m_layout->rowHeight(index));
            emit selectionChanged();
        }
    }
}

void HistoryContent::toggleSelected(int index)
{
    const auto* message = static_cast<const base::HistoryMessage*>(m_layout->itemAt(index));
    if (!message->isMessage() || message->isDeleted() || message->isLocal()) {
        return;
    }
    // remove returns false when the serial was not in the set, and that is the case where it has
    // to be added.
    if (!m_selection.remove(message->serial())) {
        m_selection.insert(message->serial());
    }
    updateBand(m_layout->rowTop(index), m_layout->rowTop(index) + m_layout->rowHeight(index));
    emit selectionChanged();
}

void HistoryContent::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_history == nullptr) {
        event->ignore();
        return;
    }
    syncRows();
    const QPoint at = toHistory(event->pos());
    if (event->button() == Qt::RightButton && m_layout) {
        const int index = rowAt(at);
        if (index >= 0 && bubbleContains(index, at)) {
            HistoryItemView* view = m_layout->viewAt(index);
            const QPoint row = inRow(index, at);
            base::LinkPtr link;
            bool overText = false;
            view->itemHitTest(row.x(), row.y(), link, overText);
            auto* message = static_cast<base::HistoryMessage*>(view->item());
            const HistoryDocument* document = documentOf(view);
            // Over a document playing video, a right click stops playback instead of opening the
            // menu.
            if (document != nullptr && document->isPlayingVideo()) {
                mmedia::Player::instance()->stop(mmedia::Player::instance()->currentTrack());
            } else if (!message->isDeleted()) {
                showPopupMenu(event->globalPosition().toPoint(), message, link);
            }
        }
    } else if (event->button() == Qt::LeftButton && m_layout) {
        const int pressed = m_pressPoint.isNull() ? -1 : rowAt(m_pressPoint);
        // Once messages are selected, a plain click toggles the row, provided press and release
        // hit the same one. After a drag the mode is still set here, so the other branch runs and
        // merely ends the drag, without toggling the pressed row again.
        if (m_dragMode == NoDragSelection && !m_selection.isEmpty() && !m_pressPoint.isNull()) {
            if (pressed >= 0 && pressed == rowAt(at)) {
                toggleSelected(pressed);
            }
        } else {
            m_dragMode = NoDragSelection;
            if (pressed >= 0) {
                HistoryItemView* view = m_layout->viewAt(pressed);
                const QPoint row = inRow(pressed, m_pressPoint);
                view->mouseRelease(QPoint(row.x(), row.y() - view->componentsHeight()));
            }
        }
        if (m_pressedLink) {
            // The link opens only if the release is over an equal one. m_pressedLink is emptied
            // beforehand, so the click is no longer pending whatever onClick sets off.
            const base::LinkPtr link = std::exchange(m_pressedLink, {});
            if (link->equals(m_hoveredLink.data())) {
                link->onClick();
            }
        }
        m_pressPoint = QPoint();
    }
    stopAutoScroll();
}

// Turning the wheel with a press held extends the drag selection; without a press,
// beginDragSelection returns at once. The event is ignored so that it passes on to the parent for
// scrolling.
void HistoryContent::wheelEvent(QWheelEvent* event)
{
    syncRows();
    const QPoint point = event->position().toPoint();
    m_pointerInViewport = mapTo(m_scrollArea->viewport(), point);
    if (m_dragMode != NoDragSelection) {
        updateDragSelection(point);
    } else {
        beginDragSelection(point);
    }
    event->ignore();
}

void HistoryContent::keyPressEvent(QKeyEvent* event)
{
    // Copying comes first and needs a non-empty text range. Without one, Ctrl+C falls through to
    // the end and is ignored, leaving it to the parent.
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_C &&
        m_textRange.from != m_textRange.to) {
        const int index = m_layout && m_textSerial != 0 ? m_layout->indexOfSerial(m_textSerial) : -1;
        if (index >= 0) {
            QGuiApplication::clipboard()->setText(m_layout->viewAt(index)->selectedText(m_textRange),
                                                  QClipboard::Clipboard);
        }
        event->accept();
        return;
    }
    syncRows();
    const int count = m_layout ? m_layout->count() : 0;
    const int current = keyboardRow();
    const int key = event->key();
    // Qt can set the keypad modifier for keypad keys, which would otherwise make them fail the
    // NoModifier tests.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    int next = -1;
    if (count > 0 && modifiers == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Up:
            // With no current row, both Up and Down start at the last one. At either end the index
            // stays put, but setKeyboardRow still runs and drops the chosen link.
            next = current < 0 ? count - 1 : qMax(current - 1, 0);
            break;
        case Qt::Key_Down:
            next = current < 0 ? count - 1 : qMin(current + 1, count - 1);
            break;
        case Qt::Key_Home:
            next = 0;
            break;
        case Qt::Key_End:
            next = count - 1;
            break;
        default:
            break;
        }
    }
    if (next >= 0) {
        setKeyboardRow(next);
        event->accept();
        return;
    }
    if (current >= 0 && modifiers == Qt::NoModifier) {
        // -1 stands for the row itself. In a row with two links, Right goes from -1 to 0 to 1 and
        // is then ignored, while Left goes back down to -1.
        const int link = keyboardLink();
        if (key == Qt::Key_Right && link + 1 < rowLinks(current).size()) {
            setKeyboardLink(link + 1);
            event->accept();
            return;
        }
        if (key == Qt::Key_Left && link >= 0) {
            setKeyboardLink(link - 1);
            event->accept();
            return;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && link >= 0) {
            activateRowLink(current, link);
            event->accept();
            return;
        }
    }
    const bool menuKey = (key == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
                         (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
    if (menuKey && current >= 0) {
        showRowMenu(current);
        event->accept();
        return;
    }
    // Escape, Return and the rest belong to the chat view around.
    event->ignore();
}

void HistoryContent::showRowMenu(int index)
{
    syncRows();
    // The index is checked after syncRows, which may have changed the number of rows since the
    // caller worked it out.
    if (!m_layout || index < 0 || index >= m_layout->count()) {
        return;
    }
    auto* message = static_cast<base::HistoryMessage*>(m_layout->itemAt(index));
    if (message->isDeleted()) {
        return;
    }
    // At the middle of the bubble, where a right click would open it.
    const auto* bubble = dynamic_cast<const HistoryMessageView*>(m_layout->viewAt(index));
    QPoint at(px(20), m_layout->rowTop(index) + rowsTop());
    if (bubble != nullptr) {
        const QRect rect = bubble->bubbleRect();
        // The bubble's rectangle starts below the components, so their height is added. Row top
        // 300, rowsTop 10, components 20 and a bubble centre at 40 give y = 370.
        at = QPoint(rect.center().x(), at.y() + bubble->componentsHeight() + rect.center().y());
    }
    showPopupMenu(mapToGlobal(at), message, {});
}

int HistoryContent::keyboardRow() const
{
    return m_layout && m_keyboardSerial != 0 ? m_layout->indexOfSerial(m_keyboardSerial) : -1;
}

// Needs a layout and a valid index. The old row is repainted before the serial changes, because
// keyboardRow would find the new row afterwards.
void HistoryContent::setKeyboardRow(int index)
{
    const int old = keyboardRow();
    if (old >= 0) {
        updateBand(m_layout->rowTop(old), m_layout->rowTop(old) + m_layout->rowHeight(old));
    }
    m_keyboardSerial = m_layout->itemAt(index)->serial();
    m_keyboardLink = -1;
    settleRow(index);
    // Read after settleRow, in case that changes the row's geometry.
    const int top = m_layout->rowTop(index);
    const int height = m_layout->rowHeight(index);
    updateBand(top, top + height);
    // Passes the row's middle and half its height, with the height capped at the visible area. A
    // 900 px row in a 600 px area gives 300.
    ensureVisible(top + m_topOffset + height / 2, qMin(height, m_scrollArea->height()) / 2);
    if (QAccessible::isActive() && hasFocus()) {
        if (QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this)) {
            if (QAccessibleInterface* row = list->child(index)) {
                QAccessibleEvent focused(row, QAccessible::Focus);
                QAccessible::updateAccessibility(&focused);
            }
        }
    }
}

// Keeps only text links, so a position in this list can differ from the one in text().links(). A
// bad index or a row that is not a message view gives an empty list.
QList<base::LinkPtr> HistoryContent::rowLinks(int index) const
{
    QList<base::LinkPtr> links;
    const auto* bubble = m_layout && index >= 0 && index < m_layout->count()
                             ? dynamic_cast<const HistoryMessageView*>(m_layout->viewAt(index))
                             : nullptr;
    if (bubble == nullptr) {
        return links;
    }
    for (const base::LinkPtr& link : bubble->text().links()) {
        if (dynamic_cast<const AbstractTextLink*>(link.data()) != nullptr) {
            links.append(link);
        }
    }
    return links;
}

// Checks the stored link against the row's present links, so a link that has gone reads as -1.
int HistoryContent::keyboardLink() const
{
    const int current = keyboardRow();
    return current >= 0 && m_keyboardLink < rowLinks(current).size() ? m_keyboardLink : -1;
}

// -1 moves back to the row itself; a link past the end leaves the state unchanged.
void HistoryContent::setKeyboardLink(int link)
{
    const int current = keyboardRow();
    if (current < 0 || link >= rowLinks(current).size()) {
        return;
    }
    m_keyboardLink = qMax(link, -1);
    updateBand(m_layout->rowTop(current), m_layout->rowTop(current) + m_layout->rowHeight(current));
    if (QAccessible::isActive() && hasFocus()) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this);
        QAccessibleInterface* row = list != nullptr ? list->child(current) : nullptr;
        // With no link chosen, the accessibility focus is reported for the row.
        QAccessibleInterface* focused =
            row != nullptr && m_keyboardLink >= 0 ? row->child(m_keyboardLink) : row;
        if (focused != nullptr) {
            QAccessibleEvent event(focused, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

// Finds the text covered by the chosen link, merging its blocks if there are several. A block ends
// where the next begins, or at the end of the text for the last: blocks starting at 0, 5 and 9,
// the middle one being the link, give 5 to 9.
TextRange HistoryContent::keyboardLinkRange() const
{
    const int link = keyboardLink();
    if (link < 0) {
        return {};
    }
    const int current = keyboardRow();
    // The cast holds because rowLinks returns links only for a HistoryMessageView, and
    // keyboardLink has just confirmed that there is one.
    const RichText& text = static_cast<const HistoryMessageView*>(m_layout->viewAt(current))->text();
    // The text's blocks number their links from 1.
    const auto index = quint16(text.links().indexOf(rowLinks(current).at(link)) + 1);
    const QList<ITextBlock*>& blocks = text.blocks();
    // Starts inverted, so the first matching block sets both ends. If none matches, from stays
    // above to and an empty range is returned.
    TextRange range{0xFFFF, 0};
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (blocks.at(i)->linkIndex() == index) {
            range.from = qMin(range.from, blocks.at(i)->from());
            range.to = i + 1 < blocks.size() ? blocks.at(i + 1)->from() : quint16(text.text().size());
        }
    }
    return range.from < range.to ? range : TextRange{};
}

void HistoryContent::activateRowLink(int index, int link)
{
    const QList<base::LinkPtr> links = rowLinks(index);
    if (link >= 0 && link < links.size()) {
        // A copy: what the link opens may lay the rows out again.
        const base::LinkPtr chosen = links.at(link);
        chosen->onClick();
    }
}

// Returns to the row that had the keyboard before, without its link, since setKeyboardRow clears
// that. The setFocus call in applyTextSelection leads here too when the widget did not have the
// focus.
void HistoryContent::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    syncRows();
    if (m_layout && !m_layout->isEmpty()) {
        // The newest message first, as the chat opens at its end.
        const int row = keyboardRow();
        setKeyboardRow(row >= 0 ? row : m_layout->count() - 1);
    }
}

// m_keyboardSerial is kept for the next focusInEvent; the row is just repainted.
void HistoryContent::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (const int row = keyboardRow(); row >= 0) {
        updateBand(m_layout->rowTop(row), m_layout->rowTop(row) + m_layout->rowHeight(row));
    }
}

} // namespace cvd::gui
