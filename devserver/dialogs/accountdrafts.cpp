/*
 * Keeps the drafts in memory, one for each account and chat, and answers the draft request from
 * them. A save works out the caller, turns the input peer into the chat's own peer, converts the
 * draft through keptDraft, then stores or removes the entry and announces the result. Saving,
 * clearing and looking up share one addressing scheme, the organization and account pair followed
 * by the text from keyOf, so a change to either part must hold for all three. The draft request is
 * answered here only after handle has registered it.
 */
#include "devserver/dialogs/accountdrafts.h"

#include "devserver/dialogs/chatcontext.h"
#include "devserver/dialogs/chatplaces.h"
#include "devserver/dialogs/historystore.h"
#include "devserver/dialogs/keptdraft.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

namespace cvd::devserver {

namespace {

// The kind in front of the id keeps chats with equal numbers apart: user 5 gives "user 5" and chat
// 5 gives "chat 5". Bookmarks need no id because the map is already per account. A peer type not
// listed gives a null string.
QString keyOf(const tl::TLPeer& peer)
{
    switch (peer.typeId()) {
    case tl::TL_peerUser::TypeId:
        return QStringLiteral("user %1").arg(static_cast<const tl::TL_peerUser&>(peer).userId.value);
    case tl::TL_peerChat::TypeId:
        return QStringLiteral("chat %1").arg(static_cast<const tl::TL_peerChat&>(peer).chatId.value);
    case tl::TL_peerChannel::TypeId:
        return QStringLiteral("channel %1").arg(static_cast<const tl::TL_peerChannel&>(peer).channelId.value);
    case tl::TL_peerAnonymousChat::TypeId:
        return QStringLiteral("anonymous %1")
            .arg(static_cast<const tl::TL_peerAnonymousChat&>(peer).anonChatId.value);
    case tl::TL_peerBookmarks::TypeId:
        return QStringLiteral("bookmarks");
    default:
        return QString();
    }
}

} // namespace

AccountDrafts::AccountDrafts(ChatContext* context, ChatPlaces* places)
    : m_context(context)
    , m_places(places)
{}

void AccountDrafts::handle(FixtureTable* fixtures)
{
    // The handler holds this object's pointer, so the drafts must outlive any call made through
    // the table.
    fixtures->setHandler(tl::conversation::TLPUpdateDraft::TypeId,
                         [this](const DevServer::Call& call) { return save(call); });
}

tl::Ptr<tl::messages::TLMessageDraft> AccountDrafts::draftOf(qint32 organizationId, qint32 account,
                                                             const tl::TLPeer& peer) const
{
    // Both value() calls fall back to a default, so an unknown account or chat ends in a null
    // pointer without adding an entry.
    if (tl::Ptr<tl::messages::TLMessageDraft> kept =
            m_drafts.value({organizationId, account}).value(keyOf(peer))) {
        return kept;
    }
    return tl::Ptr<tl::messages::TL_messageDraftEmpty>::create();
}

void AccountDrafts::clear(const DevServer::Call& call, const tl::TLInputPeer& peer)
{
    const QPair<qint32, qint32> caller = callerOf(call);
    const tl::Ptr<tl::TLPeer> chat = HistoryStore::peerOf(peer);
    const auto found = m_drafts.find(caller);
    // The order matters: the iterator is compared with end() before it is used, and remove() runs
    // last because it changes the map. A count of 0 means no draft was kept, so the sessions hear
    // nothing.
    if (HistoryStore::chatKey(peer).isEmpty() || found == m_drafts.end() ||
        found->remove(keyOf(*chat)) == 0) {
        return;
    }
    announce(caller.first, caller.second, chat, tl::Ptr<tl::messages::TL_messageDraftEmpty>::create());
}

DevServer::Reply AccountDrafts::save(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPUpdateDraft>(call);
    const QPair<qint32, qint32> caller = callerOf(call);
    // The null checks come first because the peer is dereferenced in the last condition.
    if (!request.peer || !request.draft || caller.second == 0 ||
        HistoryStore::chatKey(*request.peer).isEmpty()) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    const tl::Ptr<tl::TLPeer> chat = HistoryStore::peerOf(*request.peer);
    const tl::Ptr<tl::messages::TLMessageDraft> draft = stored(call, request.peer.get(), *request.draft);
    // An empty draft is kept as a missing entry, which lets clear take any removed entry for a
    // real draft.
    if (draft->typeId() == tl::messages::TL_messageDraftEmpty::TypeId) {
        m_drafts[caller].remove(keyOf(*chat));
    } else {
        m_drafts[caller].insert(keyOf(*chat), draft);
    }
    // Unlike clear, a save is announced even when it removed nothing.
    announce(caller.first, caller.second, chat, draft);
    return done();
}

QPair<qint32, qint32> AccountDrafts::callerOf(const DevServer::Call& call) const
{
    // Organization first, then account, as the keys of m_drafts and draftOf have it; both are
    // qint32, so a swap would still compile.
    return {m_context->askedIn(), m_context->accountOf(call)};
}

tl::Ptr<tl::messages::TLMessageDraft> AccountDrafts::stored(const DevServer::Call& call,
                                                            tl::TLInputPeer* peer,
                                                            const tl::messages::TLInputMessageDraft& draft)
{
    const qint32 account = m_context->accountOf(call);
    // A message of a chat kept elsewhere is one the chat does not hold.
    return keptDraft(draft, peer,
                     [this, &call, account](tl::TLInputPeer* chat, qint32 id) -> tl::Ptr<tl::TLMessage> {
                         const ChatPlace place = m_places->placeOf(call, chat);
                         if (place.dialog == nullptr || !place.dialog->messages.contains(id)) {
                             return {};
                         }
                         return m_places->messageOf(place, account, id);
                     });
}

// Called once m_drafts is up to date. A draft of another organization stays saved and can be
// looked up, but produces no update.
void AccountDrafts::announce(qint32 organizationId, qint32 account, const tl::Ptr<tl::TLPeer>& peer,
                             const tl::Ptr<tl::messages::TLMessageDraft>& draft)
{
    // The streams of other organizations are kept elsewhere.
    if (organizationId != m_context->organizationId()) {
        return;
    }
    // The update is built in the callback because its seq is handed over by the account's stream.
    m_context->streams()->announce(account, [this, &peer, &draft](qint32 seq) {
        auto update = tl::Ptr<tl::updates::TL_userUpdateDraftChanged>::create();
        update->organizationId = m_context->organizationId();
        update->peer = peer;
        update->draft = draft;
        update->seq = seq;
        return update;
    });
}

} // namespace cvd::devserver
