/*
 * Sizes a tag to its text and paints it as a rounded pill with the label at the left. The width is
 * fixed at construction from the box's font, so that font must be set before a tag is created.
 */
#include "gui/widgets/tiles/tagitem.h"

#include "gui/style/guistyle.h"
#include "gui/style/stylecolor.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/tiles/tagsbox.h"

#include <QPainter>

namespace cvd::gui {

namespace {

int tagWidth(const TagsBox* box, const QString& text)
{
    // Text, close button and its margin, plus 8 of padding at each side and 2 spare: a 40 wide
    // text with a 20 wide button and margin 4 gives 82 at scale 1.
    return box->tagFont()->metrics.horizontalAdvance(text) + TileLayoutItem::closeButtonSize().width() +
           TileLayoutItem::closeButtonMargin() + 2 * px(8) + px(2);
}

} // namespace

TagItem::TagItem(TagsBox* box, const QString& text)
    : TileLayoutItem(box, tagWidth(box, text), px(26), false)
    , m_box(box)
    , m_text(text)
{}

void TagItem::paint(QPainter& painter)
{
    const QRect g = geometry();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(guiStyle().color(ColorSlot::Accent).lighter(isHovered() ? 130 : 140).brush());
    painter.drawRoundedRect(g, px(4), px(4));
    painter.setPen(Qt::white);
    painter.setFont(m_box->tagFont()->font);
    painter.drawText(QRect(g.left() + px(8), g.top(), g.width() - 2 * px(8), g.height()), Qt::AlignVCenter,
                     m_text);
    painter.restore();
}

} // namespace cvd::gui
