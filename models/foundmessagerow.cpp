#include "models/foundmessagerow.h"

#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvpeerdata.h"
#include "models/dialogscomparator.h"
#include "models/dialogsroles.h"

namespace cvd {

QVariant foundMessageData(const base::HistoryMessage* message, int position, int role)
{
    const base::History* history = message != nullptr ? message->history() : nullptr;
    base::CVPeerData* chat = history != nullptr ? history->peer() : nullptr;
    if (chat == nullptr) {
        return {};
    }
    switch (role) {
    // A screen reader hears the chat and the message found in it.
    case Qt::AccessibleTextRole:
        return chat->displayName();
    case Qt::AccessibleDescriptionRole:
        return message->text().isEmpty() ? message->previewText() : message->text();
    case DialogsRoles::PeerIdRole:
        return QVariant::fromValue(message->peerId());
    case DialogsRoles::PeerRole:
        return QVariant::fromValue(static_cast<void*>(chat));
    case DialogsRoles::MessageRole:
        return QVariant::fromValue(static_cast<void*>(const_cast<base::HistoryMessage*>(message)));
    case DialogsRoles::PeerKindRole:
        return int(qint8(chat->kind()));
    case DialogsRoles::ComparatorRole:
        return QVariant::fromValue(DialogsComparator{message->peerId(), position, chat->displayName(),
                                                     DialogsComparator::MessagesGroup});
    case DialogsRoles::HasChatRole:
        return true;
    case DialogsRoles::MessageIdRole:
        return message->id();
    default:
        return {};
    }
}

} // namespace cvd
