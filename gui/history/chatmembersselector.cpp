/*
 * Shows a group chat's members in a drop-down box whose height follows their number.
 * setConversation hands the chat to the model, asks the server interface for its full data and
 * resizes the box. When the members change, the context's notification makes the model reload and
 * the box resize again. The chat is held as a plain pointer and dropped when the context is
 * cleared.
 */
#include "gui/history/chatmembersselector.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelconversationmembers.h"

namespace cvd::gui {

namespace {

// The scroll bar's width: 4 up to 125 %, 6 at 150 %, 8 at 200 %.
int scrollBarWidth()
{
    const float scale = guiStyle().scale();
    return scale < 1.4f ? 4 : (scale < 1.9f ? 6 : 8);
}

} // namespace

ChatMembersSelector::ChatMembersSelector(QWidget* parent, base::Context* context)
    : ToolBox(parent)
    , base::ContextMember(context)
    , m_model(new ModelConversationMembers(nullptr, this))
    , m_list(new UsersList(m_model, 0, this, context))
{
    setAccessibleName(tr("Chat members"));
    connect(
        m_list, &UsersList::peerClicked, this,
        [this](const base::PeerId& peer) {
            // The row reports an id, which is looked up again at the click; an unknown user opens
            // nothing.
            base::CVUser* user = model() != nullptr ? model()->user(peer.id) : nullptr;
            if (user != nullptr) {
                UiFacade::instance()->showPeerInfo(user, false);
            }
        },
        Qt::DirectConnection);
}

ChatMembersSelector::~ChatMembersSelector() = default;

void ChatMembersSelector::setConversation(base::CVConversationPeer* conversation)
{
    m_conversation = conversation;
    m_model->setPeer(conversation);
    if (conversation != nullptr && context() != nullptr) {
        context()->apiWrapper()->getFullConversation(conversation);
        // Set for as long as the request may still bring members; without a chat or context
        // nothing is on its way.
        m_list->setEmptyText(tr("Loading..."));
    } else {
        m_list->setEmptyText(tr("No results found"));
    }
    adjustToContent();
}

int ChatMembersSelector::contentWidth() const
{
    return px(Width);
}

int ChatMembersSelector::contentHeight() const
{
    if (m_conversation == nullptr) {
        return 0;
    }
    // Three members give three rows of px(55); twelve stop at five rows and the list scrolls.
    return int(qMin<qsizetype>(m_conversation->members().size(), ShownRows)) * px(RowHeight);
}

void ChatMembersSelector::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    // Changes to other peers, or to something other than the members, leave the list alone.
    if (peer != nullptr && peer == m_conversation && (flags & base::PeerChange::Members)) {
        m_model->invalidate();
        adjustToContent();
    }
}

void ChatMembersSelector::onContextCleared()
{
    setConversation(nullptr);
}

void ChatMembersSelector::prepareToShow()
{
    m_list->listView()->scrollToTop();
}

void ChatMembersSelector::layoutContent()
{
    const QRect inner = contentRect();
    // The list is moved in by the shadow and half the scroll bar's width, so a bar 4 wide adds 2.
    const int offset = shadowSize() + scrollBarWidth() / 2;
    m_list->setGeometry(inner.left() + offset, inner.top() + offset, contentWidth(), contentHeight());
}

} // namespace cvd::gui
