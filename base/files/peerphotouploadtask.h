#pragma once

#include "base/files/photouploadtask.h"
#include "base/objects/peerid.h"

#include <QCoreApplication>

namespace cvd {

// A new photo for a peer or the business profile: prepared from the chosen file or a camera shot,
// then shown in the photo dialog of its mode, whose confirmation sets it (mode 0 sends it to the chat).
class PeerPhotoUploadTask : public PhotoUploadTask
{
    Q_DECLARE_TR_FUNCTIONS(PeerPhotoUploadTask)

public:
    PeerPhotoUploadTask(base::Context* context, const base::PeerId& peer, const QString& path,
                        int dialogMode);
    PeerPhotoUploadTask(base::Context* context, const base::PeerId& peer, const QPixmap& pixmap,
                        int dialogMode);

    void onReady() override;

    const base::PeerId& peer() const { return m_peer; }
    int dialogMode() const { return m_dialogMode; }

private:
    base::PeerId m_peer;
    int m_dialogMode;
};

} // namespace cvd
