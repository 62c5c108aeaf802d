#pragma once

#include "search/abstractmessagessearcher.h"
#include "tl/core/tlptr.h"

namespace tl {
class TLInputPeer;
}

namespace cvd::search {

// The messages of one chat. The owner sets the chat before it searches; without one a search
// only resets.
class PeerMessagesSearcher : public AbstractMessagesSearcher
{
public:
    PeerMessagesSearcher(base::Context* context, ResultsCallback resultsCallback,
                         std::function<void()> resetCallback);

    // Another chat is another search: the search is reset and the owner's rows emptied.
    void setPeer(tl::Ptr<tl::TLInputPeer> peer);
    void search(const QString& text) override;

protected:
    tl::Ptr<tl::TLRequest> createRequest() const override;

private:
    tl::Ptr<tl::TLInputPeer> m_peer;
};

} // namespace cvd::search
