#pragma once

#include "base/context/peerclickcallback.h"

#include <QCoreApplication>

namespace cvd::base {

class Context;

// Shares the card of a contact into the chat the user clicks, then opens that chat.
class ShareContactCallback : public PeerClickCallback
{
    Q_DECLARE_TR_FUNCTIONS(ShareContactCallback)

public:
    ShareContactCallback(const PeerId& contact, Context* context);

    void onPeerClicked(const PeerId& peer) override;

private:
    PeerId m_contact;
    Context* m_context;
};

} // namespace cvd::base
