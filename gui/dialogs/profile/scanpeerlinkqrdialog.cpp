#include "gui/dialogs/profile/scanpeerlinkqrdialog.h"

#include "base/objects/cvpeerdata.h"

namespace cvd::gui {

ScanPeerLinkQrDialog::ScanPeerLinkQrDialog(base::CVPeerData* peer)
    : ScanQrCodeDialog(peer->context())
    , m_peer(peer)
{}

void ScanPeerLinkQrDialog::onShown()
{
    setText(m_peer->publicLink());
}

void ScanPeerLinkQrDialog::onPeerUpdated(base::CVPeerData* peer, quint32)
{
    const QString link = m_peer->publicLink();
    setText(link);
    if (peer == m_peer && link.isEmpty()) {
        finish();
    }
}

} // namespace cvd::gui
