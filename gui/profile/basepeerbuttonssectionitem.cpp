/*
 * Holds a button with its spacing and indent, and counts it as shown only while it is both active
 * and enabled.
 */
#include "gui/profile/basepeerbuttonssectionitem.h"

#include "gui/widgets/abstractbutton.h"

namespace cvd::gui {

BasePeerButtonsSectionItem::BasePeerButtonsSectionItem(AbstractButton* widget, int spacing, int indent)
    : m_spacing(spacing)
    , m_indent(indent)
    , m_widget(widget)
{}

BasePeerButtonsSectionItem::~BasePeerButtonsSectionItem() = default;

bool BasePeerButtonsSectionItem::isShown() const
{
    return m_widget->isActive() && m_widget->isEnabled();
}

} // namespace cvd::gui
