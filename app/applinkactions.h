#pragma once

#include "gui/text/linkactions.h"

namespace cvd {

// What the links of texts and messages do in the program: requests through the API wrapper of the
// active context (aliases) or of the peer's context (bot buttons and choices), messages through the
// active context's controller, reactions through the peer's context's controller, profiles and
// message boxes through the wrapper's screens. Installed while it lives.
//
// A business anonymous sender opens its business profile; a message link opens its chat at the
// message when the active context knows the chat, or only makes the chat current without its data.
class AppLinkActions : public LinkActions
{
public:
    using SaveFileChooser = std::function<void(const QString& name, const QString& filter,
                                               std::function<void(const QString&)> chosen)>;

    // The chooser asks for save paths (the application's save dialog).
    explicit AppLinkActions(SaveFileChooser chooser);
    ~AppLinkActions() override;

    AppLinkActions(const AppLinkActions&) = delete;
    AppLinkActions& operator=(const AppLinkActions&) = delete;

    void resolveAlias(const QString& alias) override;
    void sendToOpenChat(const QString& text) override;
    void clickButton(base::CVPeerData* peer, qint64 senderId, qint32 messageId, qint32 value) override;
    void submitChoice(base::CVPeerData* peer, qint64 senderId, qint32 messageId,
                      const QStringList& choices) override;
    void toggleReaction(base::CVPeerData* peer, qint32 messageId, const QString& reaction) override;
    void showPeerInfo(base::CVPeerData* peer) override;
    void openMessage(const base::MessageKey& key) override;
    void showAnonymousBusinessProfile(base::anonymous::CVAnonymousUser* user) override;
    void showMessage(const QString& text) override;
    void selectSaveFile(const QString& name, const QString& filter,
                        std::function<void(const QString&)> chosen) override;

private:
    SaveFileChooser m_chooser;
};

} // namespace cvd
