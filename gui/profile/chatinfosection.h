/*
 * Declares the info section of a group chat, with one link row fed by the chat that setPeer
 * stores.
 */
#pragma once

#include "gui/profile/conversationinfosection.h"

namespace cvd::base {
class CVChat;
}

namespace cvd::gui {

// A group chat's public link.
class ChatInfoSection : public ConversationInfoSection
{
    Q_OBJECT

public:
    ChatInfoSection(const QString& title, QWidget* parent);

    void setPeer(base::CVPeerData* peer);
    base::CVChat* chat() const { return m_chat; }

private:
    base::CVChat* m_chat = nullptr;
};

} // namespace cvd::gui
