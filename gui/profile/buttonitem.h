#pragma once

#include "gui/profile/basepeerbuttonssectionitem.h"

#include <functional>

namespace cvd::gui {

// A button shown while its condition holds for the peer.
class ButtonItem : public BasePeerButtonsSectionItem
{
public:
    using Condition = std::function<bool(const base::CVPeerData*)>;

    ButtonItem(AbstractButton* widget, std::function<void()> onClick, Condition isVisible);

    void updateForPeer(const base::CVPeerData* peer) override;

private:
    std::function<void()> m_onClick;
    Condition m_isVisible;
};

} // namespace cvd::gui
