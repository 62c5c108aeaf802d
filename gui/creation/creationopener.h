#pragma once

#include "gui/screens/abstractcreationopener.h"

namespace cvd::gui {

class UiFacade;

// Opens the dialogs that create chats and channels and join anonymous groups, in the active context.
class CreationOpener : public AbstractCreationOpener
{
public:
    explicit CreationOpener(UiFacade* facade)
        : m_facade(facade)
    {}

    void showCreateChat() override;
    void showCreateAnonymousChat() override;
    void showCreateChannel() override;
    void showJoinAnonymousChatDialog(base::CVChatPeer* group) override;

private:
    UiFacade* m_facade;
};

} // namespace cvd::gui
