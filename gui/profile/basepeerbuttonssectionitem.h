#pragma once

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

class AbstractButton;

// One button or checkbox of a PeerButtonsSection, evaluated again for each peer.
class BasePeerButtonsSectionItem
{
public:
    BasePeerButtonsSectionItem(AbstractButton* widget, int spacing, int indent);
    virtual ~BasePeerButtonsSectionItem();

    virtual void updateForPeer(const base::CVPeerData* peer) = 0;
    virtual bool isShown() const;
    virtual AbstractButton* widget() const { return m_widget; }

    int spacing() const { return m_spacing; }
    int indent() const { return m_indent; }

private:
    int m_spacing;
    int m_indent;
    AbstractButton* m_widget;
};

} // namespace cvd::gui
