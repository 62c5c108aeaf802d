/*
 * Shows a chat's invite link and lets the user copy or replace it. A token the chat already has is
 * shown at once; otherwise one is requested. The request's callback tells only success or failure,
 * while the token itself arrives through the peer update, which rebuilds the link. Revoking takes
 * the same path as the first request, after a confirmation.
 */
#include "gui/dialogs/profile/chatinvitelinkdialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/objects/cvchatpeer.h"
#include "base/objects/peerchangeflags.h"
#include "base/objects/peerlinks.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace cvd::gui {

namespace {

// The static_cast relies on both chat kinds being CVChatPeer objects, so the kind is tested first;
// other peers give null. The argument itself must not be null.
const base::CVChatPeer* chatPeer(const base::CVPeerData* peer)
{
    return peer->isChat() || peer->isAnonymousChat() ? static_cast<const base::CVChatPeer*>(peer) : nullptr;
}

} // namespace

ChatInviteLinkDialog::ChatInviteLinkDialog(base::CVPeerData* chat)
    : ContextDialog(tr("Invite Link"), QString(), tr("Close"), makeDialogStyle(guiStyle(), 320, 0, 30, 30))
    , m_chat(chat)
    , m_linkLabel(new Label(this, QString(), StyleFont(px(14), 0, 0), Qt::AlignLeft | Qt::AlignVCenter, -1,
                            tr("Invite Link"), Label::Title))
    , m_description(new Label(this,
                              tr("Anyone who has %0 installed will be able to join your group by following "
                                 "this link.")
                                  .arg(QStringLiteral("Corvani")),
                              StyleFont(px(13), 0, 0)))
    , m_copy(new TextButton(this, tr("Copy Link"), 0, guiStyle().color(ColorSlot::Accent),
                            guiStyle().color(ColorSlot::Accent), StyleFont(px(14), 0, 0)))
    , m_revoke(new TextButton(this, tr("Revoke Link"), 0, guiStyle().color(ColorSlot::Accent),
                              guiStyle().color(ColorSlot::Accent), StyleFont(px(14), 0, 0)))
{
    m_description->setColors(guiStyle().color(ColorSlot::SecondaryText),
                             guiStyle().color(ColorSlot::SecondaryText));
    for (TextButton* button : {m_copy, m_revoke}) {
        button->setHoverColor(guiStyle().color(ColorSlot::LightGreyText));
        button->setAccessibleName(button->text());
    }
    connect(m_copy, &AbstractButton::clicked, this, &ChatInviteLinkDialog::copyLink);
    connect(m_revoke, &AbstractButton::clicked, this, &ChatInviteLinkDialog::askToRevoke);
}

// An existing token is reused, because a request here would renew it.
void ChatInviteLinkDialog::onShown()
{
    const base::CVChatPeer* chat = chatPeer(m_chat);
    if (chat != nullptr && !chat->inviteToken().isEmpty()) {
        showToken(chat->inviteToken());
    } else {
        requestToken();
    }
}

// Keeps the link in m_link as well, since copying must not depend on the label. A longer text can
// wrap onto more lines, so the layout runs again.
void ChatInviteLinkDialog::showToken(const QString& token)
{
    m_link = base::makeJoinChatLink(quint32(m_chat->organizationId()), token);
    m_linkLabel->setText(m_link);
    relayout();
}

void ChatInviteLinkDialog::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    const base::CVChatPeer* chat = chatPeer(m_chat);
    // Updates for other peers or for other fields of this chat are ignored.
    if (peer == m_chat && (flags & base::PeerChange::InviteToken) && chat != nullptr) {
        showToken(chat->inviteToken());
    }
}

// Serves both the first link and a revocation. The dialog is busy until the answer comes, and on
// failure the link shown before stays in place.
void ChatInviteLinkDialog::requestToken()
{
    if (context() == nullptr) {
        return;
    }
    setBusy(true);
    context()->apiWrapper()->renewInvitationToken(m_chat,
                                                  [guard = QPointer<ChatInviteLinkDialog>(this)](bool taken) {
                                                      // The answer can come after the dialog was closed
                                                      // and deleted.
                                                      if (!guard) {
                                                          return;
                                                      }
                                                      guard->setBusy(false);
                                                      if (!taken) {
                                                          UiFacade::instance()->showErrorHappened();
                                                      }
                                                  });
}

void ChatInviteLinkDialog::copyLink()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The link is empty until the first token arrives; copying then would only wipe the clipboard.
    if (clipboard == nullptr || m_link.isEmpty()) {
        return;
    }
    // The link alone: the label's caption is not part of it.
    clipboard->setText(m_link, QClipboard::Clipboard);
    UiFacade::instance()->showMessage(tr("Invite link has been copied to clipboard"), QString());
}

void ChatInviteLinkDialog::askToRevoke()
{
    auto* box = new MessageBox(tr("Current link will be deactivated, and a new one will be generated"),
                               tr("Revoke"), tr("Cancel"), false);
    // Asking for a new token is the whole revocation, so no separate call is made. Cancelling
    // leaves the link as it is.
    connect(box, &MessageBox::confirmed, this, &ChatInviteLinkDialog::requestToken);
    // This dialog has to stay open under the question, as it shows the new link afterwards.
    UiFacade::instance()->showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
}

// Must match layoutContent(): 8 between link and description, 16 before the first button and 8
// between the buttons, each scaled. Both label heights depend on the width because their text
// wraps.
int ChatInviteLinkDialog::minimumContentHeight(int width, int) const
{
    return m_copy->sizeHint().height() + m_revoke->sizeHint().height() + m_linkLabel->heightForWidth(width) +
           m_description->heightForWidth(width) + 2 * px(8) + px(16);
}

void ChatInviteLinkDialog::layoutContent()
{
    const int w = contentWidth();
    // Set before anything is placed below, since the width decides the label's height and so the
    // next position.
    m_linkLabel->setMaxWidth(w);
    m_linkLabel->move(0, 0);
    m_description->setMaxWidth(w);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a label 20 high at the
    // top has its bottom at 19, and the description starts at 28 with a gap of 8.
    m_description->move(0, m_linkLabel->geometry().bottom() + 1 + px(8));
    m_copy->move(0, m_description->geometry().bottom() + 1 + px(16));
    m_revoke->move(0, m_copy->geometry().bottom() + 1 + px(8));
}

} // namespace cvd::gui
