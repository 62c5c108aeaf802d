#pragma once

#include "gui/profile/basepeerbuttonssectionitem.h"

#include <functional>

namespace cvd::gui {

// A checkbox shown while its condition holds. With an isChecked a click only runs the action:
// the box shows what isChecked answers at the next refresh.
class CheckboxItem : public BasePeerButtonsSectionItem
{
public:
    using Condition = std::function<bool(const base::CVPeerData*)>;

    CheckboxItem(AbstractButton* widget, int spacing, int indent, std::function<void()> onClick,
                 Condition isVisible, Condition isChecked);

    void updateForPeer(const base::CVPeerData* peer) override;

private:
    std::function<void()> m_onClick;
    Condition m_isVisible;
    Condition m_isChecked;
};

} // namespace cvd::gui
