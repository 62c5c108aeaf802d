#pragma once

#include "gui/profile/conversationinfosection.h"

namespace cvd::base::anonymous {
class CVAnonymousChat;
}

namespace cvd::gui {

// An anonymous chat's public link, or for a private one its invite link.
class AnonymousChatInfoSection : public ConversationInfoSection
{
    Q_OBJECT

public:
    AnonymousChatInfoSection(const QString& title, QWidget* parent);

    void setPeer(base::CVPeerData* peer);
    base::anonymous::CVAnonymousChat* chat() const { return m_chat; }

private:
    QString linkText() const;

    base::anonymous::CVAnonymousChat* m_chat = nullptr;
};

} // namespace cvd::gui
