/*
 * Shows or hides a button by a condition on the peer and forwards its clicks to a callback.
 */
#include "gui/profile/buttonitem.h"

#include "gui/widgets/abstractbutton.h"

namespace cvd::gui {

ButtonItem::ButtonItem(AbstractButton* widget, std::function<void()> onClick, Condition isVisible)
    : BasePeerButtonsSectionItem(widget, 0, 0)
    , m_onClick(std::move(onClick))
    , m_isVisible(std::move(isVisible))
{
    // An empty callback is left unconnected, since calling an empty std::function throws.
    if (m_onClick) {
        QObject::connect(widget, &AbstractButton::clicked, widget, [this] { m_onClick(); });
    }
}

void ButtonItem::updateForPeer(const base::CVPeerData* peer)
{
    const bool visible = m_isVisible(peer);
    widget()->setActive(visible);
    widget()->setVisible(visible);
}

} // namespace cvd::gui
