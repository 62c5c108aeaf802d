#pragma once

#include "devserver/devserver.h"
#include "devserver/dialogs/storeddialog.h"
#include "tl/core/tlptr.h"

#include <QList>

namespace tl {
class TLInputPeer;
class TLMessage;
class TLPeer;
} // namespace tl

namespace cvd::devserver {

// The caller's one-to-one dialog or group chat that a request's peer names; no dialog when there is
// none. The account's saved messages are its dialog with itself.
struct ChatPlace
{
    // The chat or dialog as the account sees it.
    tl::Ptr<tl::TLPeer> peerFor(qint32 account) const;

    StoredDialog* dialog = nullptr;
    qint32 account = 0;
    // The partner, or the chat's id.
    qint32 other = 0;
    bool group = false;
};

// The accounts' dialogs and group chats as the stores beside them reach them: the changes to
// messages, the drafts and the profiles.
class ChatPlaces
{
public:
    virtual ~ChatPlaces() = default;

    virtual ChatPlace placeOf(const DevServer::Call& call, tl::TLInputPeer* peer) = 0;
    // The accounts in the place: the dialog's two sides or the chat's members.
    virtual QList<qint32> membersOf(const ChatPlace& place) const = 0;
    // The place's message as the account sees it.
    virtual tl::Ptr<tl::TLMessage> messageOf(const ChatPlace& place, qint32 account, qint32 id) const = 0;
    // Stores the message in the place and delivers it to every member; its id.
    virtual qint32 store(const ChatPlace& place, const StoredMessage& message, qint64 randomId) = 0;
    // The accounts the account has a dialog with, in the order they were added.
    virtual QList<qint32> partnersOf(qint32 account) const = 0;
};

} // namespace cvd::devserver
