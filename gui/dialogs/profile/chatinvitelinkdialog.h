#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

class Label;
class TextButton;

// The invite link of a private chat or an anonymous chat: copied, or revoked for a new one.
class ChatInviteLinkDialog : public ContextDialog
{
    Q_OBJECT

public:
    explicit ChatInviteLinkDialog(base::CVPeerData* chat);

    // The invite link as shown, without the caption.
    const QString& link() const { return m_link; }
    Label* linkLabel() const { return m_linkLabel; }
    TextButton* copyButton() const { return m_copy; }
    TextButton* revokeButton() const { return m_revoke; }

    void onShown() override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;

    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;

private:
    void showToken(const QString& token);
    void requestToken();
    void copyLink();
    void askToRevoke();

    base::CVPeerData* m_chat;
    QString m_link;
    Label* m_linkLabel;
    Label* m_description;
    TextButton* m_copy;
    TextButton* m_revoke;
};

} // namespace cvd::gui
