/*
 * Ties a button widget to an action and two conditions, which updateForPeer evaluates again for
 * each peer it is given.
 */
#include "gui/profile/checkboxitem.h"

#include "gui/widgets/abstractbutton.h"

namespace cvd::gui {

CheckboxItem::CheckboxItem(AbstractButton* widget, int spacing, int indent, std::function<void()> onClick,
                           Condition isVisible, Condition isChecked)
    : BasePeerButtonsSectionItem(widget, spacing, indent)
    , m_onClick(std::move(onClick))
    , m_isVisible(std::move(isVisible))
    , m_isChecked(std::move(isChecked))
{
    if (m_onClick) {
        QObject::connect(widget, &AbstractButton::clicked, widget, [this] { m_onClick(); });
    }
    if (m_isChecked) {
        // The widget must not flip itself on a click, since the tick is to come from m_isChecked
        // alone.
        widget->setCheckable(false);
    }
}

void CheckboxItem::updateForPeer(const base::CVPeerData* peer)
{
    const bool visible = m_isVisible(peer);
    widget()->setActive(visible);
    widget()->setVisible(visible);
    if (m_isChecked) {
        // Setting the tick from code must not look like a user's change to listeners. The earlier
        // blocking state is put back afterwards, in case signals were already blocked.
        const bool blocked = widget()->blockSignals(true);
        widget()->setChecked(m_isChecked(peer));
        widget()->blockSignals(blocked);
    }
}

} // namespace cvd::gui
