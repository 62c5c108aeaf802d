#include "gui/widgets/dialog.h"

#include "gui/widgets/dialogholder.h"

namespace cvd::gui {

Dialog::Dialog(const DialogStyle& style, const QString& dialogId)
    : m_style(style)
    , m_dialogId(dialogId)
{}

void Dialog::setFlag(int mask, bool on)
{
    m_options = on ? (m_options | mask) : (m_options & ~mask);
    if (m_holder) {
        m_holder->updateGeometry();
    }
}

bool Dialog::testFlags(int mask) const
{
    return mask == 0 ? m_options == 0 : (m_options & mask) == mask;
}

void Dialog::finish()
{
    if (m_holder) {
        m_holder->markFinished();
    }
}

int Dialog::minimumContentHeight(int, int) const
{
    return contentHeight();
}

} // namespace cvd::gui
