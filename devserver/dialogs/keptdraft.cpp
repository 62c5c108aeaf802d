/*
 * Turns a draft as a client sends it into the form a chat keeps. The switch on the type id picks
 * the matching saved type and makes each cast valid, while the messageOf callback looks up the
 * messages a draft names, so this code holds no chats itself.
 */
#include "devserver/dialogs/keptdraft.h"

#include "devserver/dialogs/historystore.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <QDateTime>

namespace cvd::devserver {

tl::Ptr<tl::messages::TLMessageDraft> keptDraft(const tl::messages::TLInputMessageDraft& draft,
                                                tl::TLInputPeer* chat, const DraftMessageOf& messageOf)
{
    const qint32 now = qint32(QDateTime::currentSecsSinceEpoch());
    // Serves replies and edits, which name a single message; the result is never null and keeps
    // the id asked for.
    const auto shown = [chat, &messageOf](qint32 id) -> tl::Ptr<tl::TLMessage> {
        if (tl::Ptr<tl::TLMessage> held = messageOf(chat, id)) {
            return held;
        }
        auto deleted = tl::Ptr<tl::TL_messageEmpty>::create();
        deleted->id = id;
        deleted->isDeleted = true;
        return deleted;
    };
    switch (draft.typeId()) {
    case tl::messages::TL_inputMessageDraft::TypeId: {
        auto saved = tl::Ptr<tl::messages::TL_messageDraft>::create();
        saved->text = static_cast<const tl::messages::TL_inputMessageDraft&>(draft).text;
        saved->date = now;
        return saved;
    }
    case tl::messages::TL_inputMessageDraftReply::TypeId: {
        const auto& reply = static_cast<const tl::messages::TL_inputMessageDraftReply&>(draft);
        auto saved = tl::Ptr<tl::messages::TL_messageDraftReply>::create();
        saved->text = reply.text;
        saved->replyTo = shown(reply.replyTo.value);
        saved->date = now;
        return saved;
    }
    case tl::messages::TL_inputMessageDraftEdit::TypeId: {
        const auto& edit = static_cast<const tl::messages::TL_inputMessageDraftEdit&>(draft);
        auto saved = tl::Ptr<tl::messages::TL_messageDraftEdit>::create();
        saved->text = edit.text;
        saved->original = shown(edit.original.value);
        saved->date = now;
        return saved;
    }
    case tl::messages::TL_inputMessageDraftForward::TypeId: {
        const auto& forward = static_cast<const tl::messages::TL_inputMessageDraftForward&>(draft);
        auto saved = tl::Ptr<tl::messages::TL_messageDraftForward>::create();
        saved->text = forward.text;
        // The explicit conversion to the base pointer gives both branches of the conditional one
        // type.
        saved->source = forward.source ? HistoryStore::peerOf(*forward.source)
                                       : tl::Ptr<tl::TLPeer>(tl::Ptr<tl::TL_peerBookmarks>::create());
        for (const auto& id : forward.originals) {
            // An original that is not held is dropped rather than shown as deleted: 3, 5 and 8
            // with 5 gone keeps 3 and 8. Without a source messageOf gets null and has to accept
            // it.
            if (tl::Ptr<tl::TLMessage> original = messageOf(forward.source.get(), id.value)) {
                saved->originals.append(original);
            }
        }
        saved->date = now;
        return saved;
    }
    // A type with no case becomes an empty draft, with no date set.
    default:
        return tl::Ptr<tl::messages::TL_messageDraftEmpty>::create();
    }
}

} // namespace cvd::devserver
