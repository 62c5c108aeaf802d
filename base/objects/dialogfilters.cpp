/*
 * Builds the filter lists that tell the server which kinds of chat a conversation list or a
 * message search should cover. Both functions branch alike: 1 and 2 give a single filter, and any
 * other number falls into the ordinary dialogs, whose list depends on a feature switch.
 */
#include "base/objects/dialogfilters.h"

#include "core/globalconfig.h"
#include "tl/generated/conversation.h"
#include "tl/generated/search.h"

namespace cvd::base {

tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::conversation::TLConversationsFilter>>
conversationsFilters(int category)
{
    using namespace tl::conversation;
    tl::core::TLTypeBoxed<tl::core::TLptrVector<TLConversationsFilter>> filters;
    if (category == 1) {
        filters.append(tl::Ptr<TL_conversationsFilterChannels>::create());
    } else if (category == 2) {
        filters.append(tl::Ptr<TL_conversationsFilterAnonymousChats>::create());
    } else {
        filters.append(tl::Ptr<TL_conversationsFilterDialogs>::create());
        filters.append(tl::Ptr<TL_conversationsFilterRegularChats>::create());
        // Without a category of their own, anonymous chats are listed among the ordinary dialogs;
        // the list then has four filters instead of three.
        if (!config::hasFeature(config::Feature::SeparateAnonymousChats)) {
            filters.append(tl::Ptr<TL_conversationsFilterAnonymousChats>::create());
        }
        filters.append(tl::Ptr<TL_conversationsFilterBots>::create());
    }
    return filters;
}

tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::search::TLSearchMessagesFilter>>
searchMessagesFilters(int category)
{
    using namespace tl::search;
    tl::core::TLTypeBoxed<tl::core::TLptrVector<TLSearchMessagesFilter>> filters;
    if (category == 1) {
        filters.append(tl::Ptr<TL_searchMessagesFilterChannels>::create());
    } else if (category == 2) {
        filters.append(tl::Ptr<TL_searchMessagesFilterAnonymousChats>::create());
    } else {
        // Unlike the conversation list this has no bots entry, so it holds two filters, or three
        // with anonymous chats included.
        filters.append(tl::Ptr<TL_searchMessagesFilterDialogs>::create());
        filters.append(tl::Ptr<TL_searchMessagesFilterRegularChats>::create());
        if (!config::hasFeature(config::Feature::SeparateAnonymousChats)) {
            filters.append(tl::Ptr<TL_searchMessagesFilterAnonymousChats>::create());
        }
    }
    return filters;
}

} // namespace cvd::base
