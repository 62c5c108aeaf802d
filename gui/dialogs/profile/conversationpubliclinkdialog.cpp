#include "gui/dialogs/profile/conversationpubliclinkdialog.h"

#include "base/api/aliaschecker.h"
#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/peerlinks.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "tl/generated/alias.h"

namespace cvd::gui {

ConversationPublicLinkDialog::ConversationPublicLinkDialog(base::CVPeerData* conversation)
    : AliasDialog(
          tr("Public Link"), 320, conversation->asConversation()->alias(),
          [conversation](QObject* parent) {
              return new AliasChecker(conversation->asConversation()->aliasType(),
                                      conversation->asConversation()->alias(), parent);
          },
          [conversation](QWidget* parent) {
              return new LineInput(parent,
                                   base::makePeerLink(quint32(conversation->organizationId()), QString()),
                                   config::serverConfig().maxAliasLength, StyleFont(px(13), 0, 0),
                                   guiStyle().font(FontSlot::InputTitle), 0, 0);
          })
    , m_conversation(conversation)
{}

bool ConversationPublicLinkDialog::hasChange(const QString&) const
{
    return context() != nullptr;
}

void ConversationPublicLinkDialog::send(const QString& alias, std::function<void(bool)> done)
{
    context()->apiWrapper()->updateConversationAlias(m_conversation, alias, std::move(done));
}

} // namespace cvd::gui
