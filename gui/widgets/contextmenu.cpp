/*
 * Implements a popup menu that paints its rows and finds the one under the pointer itself, instead
 * of using a widget per row. Actions are added first, each making the menu one row higher, and
 * popup() then places it on the screen and fades it in. Mouse and keyboard both work through
 * m_hoveredRow and activate(), which starts the fade-out and emits the action's signal. Once
 * hidden, the menu deletes itself, so it must be created with new, shown once and not used after
 * it closes.
 */
#include "gui/widgets/contextmenu.h"

#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/controlsaccessibility.h"
#include "gui/widgets/scaledpx.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace cvd::gui {

namespace {

constexpr int FadeInMs = 120;
constexpr int FadeOutMs = 120;
constexpr int DismissMs = 50;

} // namespace

ContextMenu::ContextMenu(int width, const StyleColor& background, const StyleColor& textColor,
                         const StyleFont& font, bool shadow)
    : CVAnimatedWidget(nullptr)
    , CVWidgetShadowImpl(true)
    , m_background(background)
    , m_textColor(textColor)
    , m_font(font)
    , m_rowHeight((font.isNull() ? 0 : font->height) + px(16))
    , m_menuWidth(width)
    , m_shadow(shadow)
{
    setWindowFlags(Qt::Popup | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint |
                   Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
    // Qt delivers key presses to an open popup, so the keyboard works although the menu takes no
    // focus.
    setFocusPolicy(Qt::NoFocus);
    installControlsAccessibility();
    // Callers that know what the menu acts on name it so.
    setAccessibleName(tr("Menu"));
    // An empty menu is just its frame and padding. Without a shadow, with px(3) equal to 3 and
    // rows of 36, it starts at 2 + 6 = 8 and reaches 8 + 3 * 36 = 116 after three actions.
    const int frame = m_shadow ? 2 * shadowSize() : 2;
    resize(width + frame, frame + 2 * px(3));
}

ContextMenu::~ContextMenu()
{
    // The menu owns its actions, so pointers returned by addAction() end with it.
    qDeleteAll(m_actions);
}

ContextMenuAction* ContextMenu::addAction(const QString& text, const StylePixmap& icon,
                                          const StyleColor& color)
{
    auto* action = new ContextMenuAction(text, icon, color, this);
    m_actions.append(action);
    resize(width(), height() + m_rowHeight);
    if (!icon.isNull()) {
        // The widest icon sets the column for all rows, and narrower ones are centred in it.
        m_iconColumnWidth = qMax(m_iconColumnWidth, icon.width());
    }
    return action;
}

int ContextMenu::inset() const
{
    return m_shadow ? shadowSize() : 1;
}

int ContextMenu::rowAt(const QPoint& pos) const
{
    const int h = inset();
    const int v = h + px(5);
    // Points on the frame, shadow or padding belong to no row and give -1. With an inset of 1,
    // px(5) equal to 5 and rows of 36, y = 50 gives (50 - 6) / 36 = row 1.
    if (!rect().adjusted(h, v, -h, -v).contains(pos)) {
        return -1;
    }
    return (pos.y() - v) / m_rowHeight;
}

QRect ContextMenu::rowRect(int row) const
{
    const int h = inset();
    return QRect(h, h + px(3) + row * m_rowHeight, width() - 2 * h, m_rowHeight);
}

void ContextMenu::popup(ContextMenu* menu, const QPoint& globalPos)
{
    QScreen* screen = UiFacade::instance()->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    QPoint pos = globalPos;
    if (screen != nullptr) {
        const QRect g = screen->geometry();
        // A menu that would run past the bottom or right edge is shifted back: with the bottom at
        // 1079, a menu 200 high asked for at y = 1000 moves to 879.
        if (g.bottom() < pos.y() + menu->height()) {
            pos.setY(g.bottom() - menu->height());
        }
        if (g.right() < pos.x() + menu->width()) {
            pos.setX(g.right() - menu->width());
        }
    }
    menu->move(pos);
    menu->showAnimated(QPixmap(), FadeInMs);
    QAccessibleEvent opened(menu, QAccessible::PopupMenuStart);
    QAccessible::updateAccessibility(&opened);
}

void ContextMenu::activate(int row)
{
    // The row is -1 while nothing is hovered, so Return or Space then does nothing and the menu
    // stays open.
    if (row < 0 || row >= m_actions.size()) {
        return;
    }
    // The menu is already closing when the handler runs. Its deletion is deferred to the event
    // loop, so the action still exists for the signal.
    hideAnimated(FadeOutMs);
    emit m_actions.at(row)->toggled(true);
}

void ContextMenu::mousePressEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    // A press outside the rows dismisses the menu with the shorter fade; on a row, only the left
    // button has an effect.
    if (row < 0) {
        hideAnimated(DismissMs);
    } else if (event->button() == Qt::LeftButton) {
        activate(row);
    }
}

void ContextMenu::keyPressEvent(QKeyEvent* event)
{
    const int count = int(m_actions.size());
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (count > 0) {
            // Adding count - 1 steps back by one without going negative: with 4 rows, Up from row
            // 0 gives (0 + 3) % 4 = 3, and Down from row 3 gives 0. The check above keeps an empty
            // menu from dividing by zero.
            const int step = event->key() == Qt::Key_Down ? 1 : count - 1;
            hoverRow(m_hoveredRow < 0 ? (step == 1 ? 0 : count - 1) : (m_hoveredRow + step) % count);
        }
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (count > 0) {
            hoverRow(event->key() == Qt::Key_Home ? 0 : count - 1);
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate(m_hoveredRow);
        break;
    case Qt::Key_Escape:
        hideAnimated(DismissMs);
        break;
    default:
        // Keys the menu doesn't use go to the base class, and the return leaves it to decide
        // whether they are accepted.
        CVAnimatedWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ContextMenu::mouseMoveEvent(QMouseEvent* event)
{
    hoverRow(rowAt(event->position().toPoint()));
}

void ContextMenu::hoverRow(int row)
{
    // Mouse moves within one row end here, so they cause no repaint and no repeated focus event.
    // Leaving the rows sets -1, which removes the highlight without reporting a focus.
    if (row == m_hoveredRow) {
        return;
    }
    m_hoveredRow = row;
    update();
    // The hovered row has the focus, as the active entry of a menu has.
    if (row >= 0 && row < m_actions.size()) {
        QAccessibleEvent focused(this, QAccessible::Focus);
        focused.setChild(row);
        QAccessible::updateAccessibility(&focused);
    }
}

void ContextMenu::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (paintAnimation(painter)) {
        return;
    }
    painter.setClipRect(event->rect());
    QRect content;
    if (m_shadow) {
        paintShadow(painter);
        content = rect().adjusted(shadowSize(), shadowSize(), -shadowSize(), -shadowSize());
    } else {
        painter.setPen(m_background.darker(110).pen());
        painter.setBrush(m_background.brush());
        // An outlined rectangle covers one pixel more than its width and height, so both are
        // reduced to keep the right and bottom lines visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        content = rect().adjusted(1, 1, -1, -1);
    }
    if (!m_font.isNull()) {
        painter.setFont(m_font->font);
    }
    // The painter moves down by the padding, then by one row height after each action, so the same
    // row rectangle serves them all.
    painter.translate(0, px(3));
    const QRect row(content.left(), content.top(), content.width(), m_rowHeight);
    const int textLeft = px(16);
    for (int i = 0; i < m_actions.size(); ++i) {
        const ContextMenuAction* action = m_actions.at(i);
        if (i == m_hoveredRow) {
            painter.fillRect(row, guiStyle().color(ColorSlot::PlaceholderBackground).brush());
        }
        int start = textLeft;
        const StylePixmap& icon = action->iconPixmap();
        if (!icon.isNull()) {
            // In a column of 24, an icon of 16 is shifted by 4. Its text starts after the column,
            // while a row without an icon starts its text at the left margin.
            const int x = textLeft + (m_iconColumnWidth - icon.width()) / 2;
            const int y = row.top() + (row.height() - icon.height()) / 2;
            painter.drawPixmap(QRect(x, y, icon.width(), icon.height()), icon.pixmap());
            start = m_iconColumnWidth + px(4) + textLeft;
        }
        // An action without a colour of its own takes the menu's text colour.
        const StyleColor& color = action->color().isNull() ? m_textColor : action->color();
        painter.setPen(color.pen());
        painter.drawText(row.adjusted(start, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, action->text());
        painter.translate(0, m_rowHeight);
    }
}

void ContextMenu::resizeEvent(QResizeEvent* event)
{
    CVAnimatedWidget::resizeEvent(event);
    if (m_shadow) {
        updateShadow(rect(), guiStyle().metric(Metric::PopupRadius));
    }
}

void ContextMenu::hideEvent(QHideEvent* event)
{
    CVAnimatedWidget::hideEvent(event);
    QAccessibleEvent closed(this, QAccessible::PopupMenuEnd);
    QAccessible::updateAccessibility(&closed);
    // Runs however the menu was hidden. Deferring the deletion lets the handlers still on the
    // stack return first.
    deleteLater();
}

} // namespace cvd::gui
