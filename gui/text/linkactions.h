#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace cvd::base {
class CVPeerData;
struct MessageKey;
namespace anonymous {
class CVAnonymousUser;
}
} // namespace cvd::base

namespace cvd {

// What a click on a link asks of the API wrapper, the context controller and the screens, which
// the text engine cannot reach itself: the program installs its implementation at start-up, and
// while none is installed these clicks do nothing.
class LinkActions
{
public:
    virtual ~LinkActions() = default;

    // Opens the peer with that user name in the active context, or says it was not found.
    virtual void resolveAlias(const QString& alias) = 0;
    // Sends the text as a message to the chat open in the active context; nothing without one or
    // when the chat is read-only.
    virtual void sendToOpenChat(const QString& text) = 0;
    // The bot requests of a message's buttons and multiple-choice form, in the peer's context.
    virtual void clickButton(base::CVPeerData* peer, qint64 senderId, qint32 messageId, qint32 value) = 0;
    virtual void submitChoice(base::CVPeerData* peer, qint64 senderId, qint32 messageId,
                              const QStringList& choices) = 0;
    // Adds or takes away the reaction (a string of the message's reaction list) in the peer's
    // context.
    virtual void toggleReaction(base::CVPeerData* peer, qint32 messageId, const QString& reaction) = 0;

    virtual void showPeerInfo(base::CVPeerData* peer) = 0;
    // Makes the key's peer the open chat and scrolls to the message.
    virtual void openMessage(const base::MessageKey& key) = 0;
    virtual void showAnonymousBusinessProfile(base::anonymous::CVAnonymousUser* user) = 0;
    // An informational message box in the main window.
    virtual void showMessage(const QString& text) = 0;
    // Asks for a path to save to, proposing the name in the last save folder; the chosen path goes
    // to the callback, a cancelled dialog calls nothing.
    virtual void selectSaveFile(const QString& name, const QString& filter,
                                std::function<void(const QString&)> chosen) = 0;

    // Null when none is installed.
    static LinkActions* current();
    // The actions stay the caller's; null uninstalls.
    static void install(LinkActions* actions);
};

} // namespace cvd
