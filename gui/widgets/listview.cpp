/*
 * Shows a model's rows under an overlay scroll bar and adds layout caching, keyboard focus
 * handling and separator lines to QListView. Changes that could move rows set the cached row count
 * to -1, and the next doItemsLayout then does the full work. Focus events pass the current row
 * back and forth between the selection model and m_keyboardRow, with currentChanged catching rows
 * made current while the focus is away. Mouse events reveal the bar and, depending on the flags,
 * set the cursor and the current row.
 */
#include "gui/widgets/listview.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/scrollbar.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace cvd::gui {

namespace {

constexpr int BarWidth = 8;

} // namespace

ListView::ListView(QWidget* parent, quint32 flags)
    : QListView(parent)
    , m_flags(flags)
    , m_bar(new ScrollBar(Qt::Vertical, this, true))
{
    m_bar->hide();
    m_bar->setCursor(Qt::ArrowCursor);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The Qt bars are only hidden: they still hold the scroll range and value, which paintEvent
    // reads for its separator lines.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Reached by Tab, walked with the arrow keys; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // Moves must arrive with no button held, because the bar, the hand cursor and hover selection
    // all follow them.
    setMouseTracking(true);
}

void ListView::setModel(QAbstractItemModel* model)
{
    m_laidOutRows = -1;
    QListView::setModel(model);
}

void ListView::setRootIndex(const QModelIndex& index)
{
    m_laidOutRows = -1;
    QListView::setRootIndex(index);
}

void ListView::reset()
{
    m_laidOutRows = -1;
    QListView::reset();
}

void ListView::doItemsLayout()
{
    const int rows = model() != nullptr ? model()->rowCount(rootIndex()) : 0;
    // With 100 uniform rows already laid out, a sort leaves both the count and the viewport size
    // equal, so QListView's pass over the rows is skipped. A stored -1 never equals a row count
    // and so forces the full layout.
    if (uniformItemSizes() && rows == m_laidOutRows && viewport()->size() == m_laidOutSize) {
        // Moved or changed rows of one size: every place stays, what is shown is painted again.
        QAbstractItemView::doItemsLayout();
        return;
    }
    QListView::doItemsLayout();
    // Rows of differing sizes are never cached, since an equal count would not prove that their
    // places still hold.
    m_laidOutRows = uniformItemSizes() ? rows : -1;
    m_laidOutSize = viewport()->size();
}

void ListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    // The count alone would miss an insertion paired with a removal: 10 rows less one plus one are
    // 10 again.
    m_laidOutRows = -1;
    QListView::rowsInserted(parent, start, end);
}

void ListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    m_laidOutRows = -1;
    QListView::rowsAboutToBeRemoved(parent, start, end);
}

void ListView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Either change can alter the row height while the count and the viewport size stay the
        // same.
        m_laidOutRows = -1;
    }
    QListView::changeEvent(event);
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const QModelIndex current = currentIndex();
    // The keypad's Enter carries KeypadModifier, so that one is masked out; with Ctrl, Shift or
    // Alt held the key goes on to QListView.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && current.isValid() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The row's own press and click, as the pointer gives them.
        emit pressed(current);
        emit clicked(current);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void ListView::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    // The arrows start from the row they left, else from the first row.
    if (m_keyboardRow.isValid() && m_keyboardRow.model() == model()) {
        // The list has the focus by now, so currentChanged lets this row stay current. NoUpdate
        // moves the current index without touching the selection.
        selectionModel()->setCurrentIndex(m_keyboardRow, QItemSelectionModel::NoUpdate);
    } else if (!currentIndex().isValid() && hasRows()) {
        selectionModel()->setCurrentIndex(model()->index(0, 0, rootIndex()), QItemSelectionModel::NoUpdate);
    }
    // From here the selection model holds the row; a kept copy would override a later choice at
    // the next focus-in.
    m_keyboardRow = QPersistentModelIndex();
}

void ListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    // Made current by a click or by the program while the focus is elsewhere: the row the keyboard
    // starts from when it comes.
    if (current.isValid() && !hasFocus() && !(m_flags & HoverSelects)) {
        m_keyboardRow = current;
        // Clearing the current index would otherwise notify this view and other listeners a second
        // time, right inside the first notification.
        const QSignalBlocker blocker(selectionModel());
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

void ListView::focusOutEvent(QFocusEvent* event)
{
    QListView::focusOutEvent(event);
    // A menu over the list keeps its row; a row chosen by hovering is no keyboard's row.
    if (event->reason() == Qt::PopupFocusReason || (m_flags & HoverSelects) || selectionModel() == nullptr) {
        return;
    }
    // Saved before the clearing below, which calls currentChanged with an invalid index; that
    // method ignores it, so the saved row survives. Being persistent, it follows its row through
    // moves and turns invalid if the row is removed.
    m_keyboardRow = currentIndex();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void ListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    // An empty role list means that any role may have changed, so it counts as a change of the
    // description.
    if (!QAccessible::isActive() || !topLeft.isValid() || !bottomRight.isValid() ||
        !(roles.isEmpty() || roles.contains(Qt::AccessibleDescriptionRole))) {
        return;
    }
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* table = list != nullptr ? list->tableInterface() : nullptr;
    if (table == nullptr) {
        return;
    }
    const QRect shown = viewport()->rect();
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex index = topLeft.siblingAtRow(row);
        // Rows scrolled out of view are skipped, so a change spanning the whole model announces
        // just the visible ones.
        if (!visualRect(index).intersects(shown)) {
            continue;
        }
        if (QAccessibleInterface* cell = table->cellAt(row, index.column())) {
            QAccessibleEvent event(cell, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void ListView::setEmptyText(const QString& text)
{
    m_emptyText = text;
    viewport()->update();
}

bool ListView::hasRows() const
{
    return model() != nullptr && model()->rowCount(rootIndex()) > 0;
}

void ListView::enterEvent(QEnterEvent* event)
{
    QListView::enterEvent(event);
    if (isVisible()) {
        m_bar->reveal();
        update();
    }
}

void ListView::leaveEvent(QEvent* event)
{
    QListView::leaveEvent(event);
    if (m_flags & FadeBarOnLeave) {
        m_bar->fadeOut();
    }
    viewport()->setCursor(Qt::ArrowCursor);
}

void ListView::mouseMoveEvent(QMouseEvent* event)
{
    m_bar->reveal();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (m_flags & HandCursor) {
        viewport()->setCursor(index.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    if ((m_flags & HoverSelects) && index.isValid()) {
        // Unlike the NoUpdate calls above, the view's own setter also selects the row as the
        // selection mode allows.
        setCurrentIndex(index);
    }
    QListView::mouseMoveEvent(event);
}

void ListView::mousePressEvent(QMouseEvent* event)
{
    if (indexAt(event->position().toPoint()).isValid()) {
        QAbstractItemView::mousePressEvent(event);
    } else {
        // Off the rows the press goes to the parent and the selection stays.
        event->ignore();
    }
}

void ListView::resizeEvent(QResizeEvent* event)
{
    // The bar is a child of the list and not of the viewport, so it lies over the right edge and
    // stays put while the rows scroll.
    m_bar->setGeometry(width() - px(BarWidth), 0, px(BarWidth), height());
    QListView::resizeEvent(event);
}

void ListView::paintEvent(QPaintEvent* event)
{
    if (hasRows()) {
        QListView::paintEvent(event);
    }
    // Opened after QListView has finished its own painting, so the lines come out on top of the
    // rows.
    QPainter painter(viewport());
    painter.setPen(guiStyle().color(ColorSlot::Separator).pen());
    const QScrollBar* bar = verticalScrollBar();
    const int w = viewport()->width();
    const int bottom = viewport()->height() - px(1);
    // A value above the minimum means that rows are hidden above; below, a value under the maximum
    // means that more follow.
    if ((m_flags & TopLine) || ((m_flags & TopLineWhenScrolled) && bar->value() > bar->minimum())) {
        painter.drawLine(0, 0, w, 0);
    }
    if ((m_flags & BottomLine) || ((m_flags & BottomLineUntilEnd) && bar->value() < bar->maximum())) {
        painter.drawLine(0, bottom, w, bottom);
    }
    if (!hasRows() && !m_emptyText.isEmpty()) {
        const StyleFont& font = guiStyle().font(FontSlot::Dialog);
        painter.setFont(font->font);
        painter.setPen(guiStyle().color(ColorSlot::SecondaryText).pen());
        // The y given to drawText is the baseline, so the ascent is added to put the top of the
        // text 8 scaled pixels down.
        painter.drawText(px(8), font->ascent + px(8), m_emptyText);
    }
}

} // namespace cvd::gui
