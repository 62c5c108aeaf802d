/*
 * Limits a message search to one peer, which goes into each request next to the text and paging of
 * the base class.
 */
#include "search/peermessagessearcher.h"

#include "tl/generated/search.h"
#include "tl/generated/tl.h"

namespace cvd::search {

PeerMessagesSearcher::PeerMessagesSearcher(base::Context* context, ResultsCallback resultsCallback,
                                           std::function<void()> resetCallback)
    : AbstractMessagesSearcher(context, std::move(resultsCallback), std::move(resetCallback))
{}

void PeerMessagesSearcher::setPeer(tl::Ptr<tl::TLInputPeer> peer)
{
    m_peer = std::move(peer);
    // The new peer is stored first, so whatever the reset sets off already sees the new chat and
    // not the former one.
    reset();
}

void PeerMessagesSearcher::search(const QString& text)
{
    if (m_peer.isNull()) {
        reset();
        return;
    }
    AbstractMessagesSearcher::search(text);
}

tl::Ptr<tl::TLRequest> PeerMessagesSearcher::createRequest() const
{
    return tl::Ptr<tl::search::TLPSearchConversationMessages>::create(m_peer, query(), limit(), offset());
}

} // namespace cvd::search
