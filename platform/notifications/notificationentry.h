#pragma once

#include "base/objects/peerid.h"

#include <QString>

#include <functional>

namespace cvd::base {
class CVPeerData;
}

namespace cvd::platform {

// What the user did with a shown notification.
enum class NotificationAction
{
    Expired = 0,
    Clicked = 1,
    Accepted = 2,
    Rejected = 3,
    Closed = 4,
};

// A new message as the notifications see it; the chat history hands it over.
struct NotificationMessage
{
    qint64 organizationId = 0;
    base::PeerId peerId;
    qint32 id = 0;
    QString previewText;
    // The chat's display name, and the sender's for a message in a group chat.
    QString chatName;
    bool groupChat = false;
    QString senderName;
    const base::CVPeerData* peer = nullptr;
    // The peer's own notification choice: muted up to this server time (0 enabled).
    qint32 peerMuteUntil = 0;
};

struct NotificationEntry
{
    using ActionCallback = std::function<void(NotificationAction)>;
    using MessageActionCallback = std::function<void(NotificationAction, const NotificationMessage&)>;

    QString text;
    QString title;
    QString subtitle;
    QString acceptText;
    QString rejectText;
    const base::CVPeerData* peer = nullptr;
    bool sticky = false;
    bool hasMessage = false;
    NotificationMessage message;
    QString key;
    ActionCallback onAction;
    MessageActionCallback onMessageAction;
};

} // namespace cvd::platform
