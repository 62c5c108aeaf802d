#pragma once

#include "search/abstractmessagessearcher.h"
#include "tl/core/tlptr.h"

namespace cvd::search {

// The messages of the organization's chats of one scope: 1 channels, 2 anonymous chats, any other
// the ordinary dialogs and chats (with the anonymous chats while they are not a list of their own).
class GlobalMessagesSearcher : public AbstractMessagesSearcher
{
public:
    GlobalMessagesSearcher(base::Context* context, int scope, ResultsCallback resultsCallback,
                           std::function<void()> resetCallback);

protected:
    tl::Ptr<tl::TLRequest> createRequest() const override;

private:
    int m_scope;
};

} // namespace cvd::search
