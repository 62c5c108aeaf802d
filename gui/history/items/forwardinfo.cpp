/*
 * Builds the forwarded line and its link from the message's source, and reports whether anything
 * changed so that a caller can skip needless work. A source that isn't a peer gets text without a
 * link.
 */
#include "gui/history/items/forwardinfo.h"

#include "base/objects/cvpeerdata.h"
#include "base/objects/cvsender.h"
#include "gui/history/items/itempainting.h"
#include "gui/history/items/textoptions.h"
#include "gui/text/peerlink.h"

namespace cvd::gui {

bool ForwardInfo::setSender(base::CVSender* source)
{
    // m_set tells the first call from a repeat: a null source at first equals m_sender, yet must
    // still produce the "Unknown" line.
    if (m_set && source == m_sender) {
        return false;
    }
    m_set = true;
    m_sender = source;
    const QString name = source != nullptr ? source->displayName() : QStringLiteral("Unknown");
    m_line.setText(historyFont(13, true), QStringLiteral("Forwarded from %1").arg(name), PlainTextOptions);
    base::CVPeerData* peer = source != nullptr ? source->asPeer() : nullptr;
    m_link = peer != nullptr ? base::LinkPtr(new base::PeerLink(peer)) : base::LinkPtr();
    return true;
}

} // namespace cvd::gui
