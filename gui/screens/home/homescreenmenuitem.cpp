#include "gui/screens/home/homescreenmenuitem.h"

#include "gui/screens/home/counterbadge.h"
#include "gui/style/guistyle.h"
#include "gui/style/imagehelpers.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

HomeScreenMenuItem::HomeScreenMenuItem(QWidget* parent, const QSize& size, const StylePixmap& icon,
                                       const QString& caption, std::function<void()> callback)
    : CVWidget(parent)
    , m_size(size)
    , m_iconButton(new IconButton(
          this, StylePixmap(recolored(icon.pixmap(), Qt::white), icon.useRatio(), icon.ratio()),
          int(0.8 * size.width()), guiStyle().color(ColorSlot::Accent),
          IconButton::LightenOnHover | IconButton::CircleBackground, guiStyle().color(ColorSlot::Accent)))
    , m_badge(new CounterBadge(this, StyleFont(px(14), 0, 0), guiStyle().color(ColorSlot::UnreadCounter)))
    , m_label(new Label(this, caption, StyleFont(px(14), 0, 0), Qt::AlignLeft | Qt::AlignVCenter))
    , m_dropDownButton(nullptr)
{
    const StylePixmap* arrow = guiStyle().icon(IconSlot::DropdownArrow);
    m_dropDownButton = new IconButton(this, *arrow, arrow->height(), StyleColor(Qt::transparent), 0,
                                      StyleColor(Qt::transparent));
    m_dropDownButton->setAccessibleName(tr("More"));
    m_dropDownButton->hide();
    m_iconButton->setCursor(Qt::PointingHandCursor);
    m_iconButton->setAccessibleName(caption);
    m_label->adjustSize();
    m_badge->hide();
    if (callback) {
        connect(m_iconButton, &AbstractButton::clicked, this, std::move(callback));
    }
    connect(m_dropDownButton, &AbstractButton::clicked, this,
            [this] { popupPageActions(m_actions, ActionsMenuWidth, m_dropDownButton); });
    resize(size);
}

void HomeScreenMenuItem::addAction(const QString& text, const StylePixmap& icon,
                                   std::function<void()> callback)
{
    m_actions.append({text, icon, std::move(callback)});
    m_dropDownButton->show();
    layoutChildren();
}

void HomeScreenMenuItem::setCounter(int count)
{
    m_badge->setCount(count);
    layoutChildren();
}

void HomeScreenMenuItem::resizeEvent(QResizeEvent*)
{
    layoutChildren();
}

void HomeScreenMenuItem::layoutChildren()
{
    const int w = width();
    const int h = height();
    m_badge->move(w - m_badge->width() - 1, 0);
    m_badge->raise();
    m_iconButton->move((w - m_iconButton->width()) / 2, px(5));
    const int iconBottom = m_iconButton->geometry().bottom() + 1;
    int line = m_label->width();
    if (!m_actions.isEmpty()) {
        line += m_dropDownButton->width() + px(5);
    }
    m_label->move((w - line) / 2, iconBottom + (h - px(5) - m_iconButton->height() - m_label->height()) / 2);
    if (!m_actions.isEmpty()) {
        m_dropDownButton->move(m_label->geometry().right() + 1 + px(5),
                               iconBottom +
                                   (h - px(5) - m_iconButton->height() - m_dropDownButton->height()) / 2);
    }
}

} // namespace cvd::gui
