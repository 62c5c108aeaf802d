#pragma once

#include "gui/dialogs/profile/scanqrcodedialog.h"

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

// The QR code of a peer's public link, kept current while open; it closes when the link goes.
class ScanPeerLinkQrDialog : public ScanQrCodeDialog
{
    Q_OBJECT

public:
    explicit ScanPeerLinkQrDialog(base::CVPeerData* peer);

    void onShown() override;
    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;

private:
    base::CVPeerData* m_peer;
};

} // namespace cvd::gui
