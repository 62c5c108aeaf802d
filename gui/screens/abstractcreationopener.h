#pragma once

namespace cvd::base {
class CVChatPeer;
}

namespace cvd::gui {

// The dialogs that create and join chats as UiFacade opens them; the creation room installs its
// opener with UiFacade::setCreationOpener.
class AbstractCreationOpener
{
public:
    virtual ~AbstractCreationOpener() = default;

    virtual void showCreateChat() = 0;
    virtual void showCreateAnonymousChat() = 0;
    virtual void showCreateChannel() = 0;
    virtual void showJoinAnonymousChatDialog(base::CVChatPeer* group) = 0;
};

} // namespace cvd::gui
