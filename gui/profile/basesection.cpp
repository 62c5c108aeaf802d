/*
 * Lays out a profile section from top to bottom: divider band, title, then the body placed by the
 * subclass. Changing the flags or the divider height runs layoutForWidth again at the current
 * width, and the size returned by layoutBody becomes the widget's size.
 */
#include "gui/profile/basesection.h"

#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

BaseSection::BaseSection(const QString& title, int titleIndent, int contentIndent, QWidget* parent)
    : CVWidget(parent)
    , m_titleIndent(titleIndent)
    , m_contentIndent(contentIndent)
    , m_dividerHeight(px(12))
    , m_titleLabel(new Label(this, title, StyleFont(px(14), 0, 0)))
{
    m_titleLabel->setColors(StyleColor(Qt::black), StyleColor(Qt::black));
    m_titleLabel->hide();
}

void BaseSection::setFlags(uint flags)
{
    m_flags = flags;
    m_titleLabel->setVisible(flags & ShowTitle);
    layoutForWidth(width());
    update();
}

void BaseSection::setDividerHeight(int height)
{
    m_dividerHeight = height;
    layoutForWidth(width());
    update();
}

void BaseSection::setTitleStyle(const StyleColor& color, const StyleFont& font)
{
    if (!font.isNull()) {
        m_titleLabel->setText(m_titleLabel->text(), font);
    }
    if (!color.isNull()) {
        m_titleLabel->setColors(color, color);
    }
}

void BaseSection::setTitleIcon(const StylePixmap& icon)
{
    m_titleLabel->setIcon(icon, px(10), guiStyle().color(ColorSlot::AccentBackground));
}

void BaseSection::layoutForWidth(int width)
{
    // layoutBody is not called for an empty section, so subclasses need not place anything then.
    if (isEmpty()) {
        resize(0, 0);
        return;
    }
    int y = 0;
    // With both flags, an unscaled px and a title 20 high, y goes from 12 + 8 = 20 to 20 + 20 + 8
    // = 48, which is the top handed to layoutBody.
    if (m_flags & Divider) {
        y = m_dividerHeight + px(8);
    }
    if (m_flags & ShowTitle) {
        m_titleLabel->move(m_titleIndent, y);
        m_titleLabel->setMaxWidth(width - m_titleIndent);
        y += m_titleLabel->height() + px(8);
    }
    const QSize size = layoutBody(width, m_contentIndent, y);
    if (size != this->size()) {
        resize(size);
    }
}

void BaseSection::paintEvent(QPaintEvent*)
{
    if (m_flags & Divider) {
        QPainter painter(this);
        // Only the band is painted; the px(8) gap that the layout adds below it stays free.
        paintSectionDivider(painter, QRect(0, 0, width(), m_dividerHeight));
    }
}

} // namespace cvd::gui
