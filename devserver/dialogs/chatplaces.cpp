/*
 * Names a place from either side, so that one stored dialog serves both accounts.
 */
#include "devserver/dialogs/chatplaces.h"

#include "tl/generated/tl.h"

namespace cvd::devserver {

tl::Ptr<tl::TLPeer> ChatPlace::peerFor(qint32 account) const
{
    if (group) {
        auto chat = tl::Ptr<tl::TL_peerChat>::create();
        chat->chatId = other;
        return chat;
    }
    if (account == this->account && other == this->account) {
        return tl::Ptr<tl::TL_peerBookmarks>::create();
    }
    auto user = tl::Ptr<tl::TL_peerUser>::create();
    // In a dialog between 3 and 8, account 3 gets peer 8 and account 8 gets peer 3.
    user->userId = account == this->account ? other : this->account;
    return user;
}

} // namespace cvd::devserver
