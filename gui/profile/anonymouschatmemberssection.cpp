/*
 * Shows an anonymous chat's participants sorted by name and lets an administrator remove one after
 * a confirmation. Rows pass from the participants model through a sorting proxy to the list view,
 * so the click handlers get proxy indexes and read the participant by role, not by row number.
 * setChat has to store the chat before a peer is applied, because applyPeer ignores any peer other
 * than that chat. The list's height is worked out from the member count.
 */
#include "gui/profile/anonymouschatmemberssection.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvanonymoususer.h"
#include "core/globalconfig.h"
#include "core/inlinecommands.h"
#include "gui/delegates/anonymoususerdelegate.h"
#include "gui/profile/chatmemberssection.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelanonymouschatparticipants.h"

#include <QSortFilterProxyModel>

namespace cvd::gui {

AnonymousChatMembersSection::AnonymousChatMembersSection(QWidget* parent, base::Context* context)
    : PeerSection(tr("Members"), px(25), px(25), parent)
    , base::ContextMember(context)
    , m_model(new ModelAnonymousChatParticipants(this))
    , m_sorted(new QSortFilterProxyModel(this))
    , m_delegate(new AnonymousUserDelegate(true, this))
    , m_list(new ListView(this, 3))
{
    // With dynamic sorting on, the single sort() call below is enough: rows that arrive or change
    // later are put in name order by the proxy.
    m_sorted->setDynamicSortFilter(true);
    m_sorted->setFilterCaseSensitivity(Qt::CaseSensitive);
    m_sorted->setSortRole(ModelAnonymousChatParticipants::NameRole);
    m_sorted->setSourceModel(m_model);
    m_sorted->sort(0, Qt::AscendingOrder);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setModel(m_sorted);
    m_list->setItemDelegate(m_delegate);
    m_list->setAccessibleName(tr("Members"));
    // Queued, so the delegate finishes handling its event before the handler opens a dialog.
    connect(m_delegate, &AbstractActionDelegate::actionClicked, this,
            &AnonymousChatMembersSection::onUserRemoveClicked, Qt::QueuedConnection);
    connect(m_list, &QAbstractItemView::clicked, this, &AnonymousChatMembersSection::onUserClicked);
    setFlags(Divider | ShowTitle);
    if (const StylePixmap* icon = guiStyle().icon(IconSlot::Members)) {
        setTitleIcon(*icon);
    }
}

AnonymousChatMembersSection::~AnonymousChatMembersSection()
{
    // Neither model is deleted in this body, so both are muted first: nothing they report while
    // the section is torn down reaches the list.
    m_model->blockSignals(true);
    m_sorted->blockSignals(true);
}

void AnonymousChatMembersSection::setChat(base::CVPeerData* chat)
{
    m_chat = chat != nullptr ? chat->asAnonymousChat() : nullptr;
    m_model->setChat(m_chat);
}

bool AnonymousChatMembersSection::isEmpty() const
{
    // A private chat seen by an outsider counts as empty even with members: with 3 members, a
    // public chat is shown to an outsider and a private one is not.
    return m_chat == nullptr || m_chat->membersCount() == 0 || (!m_chat->isPublic() && m_chat->isOutsider());
}

void AnonymousChatMembersSection::applyPeer(base::CVPeerData* peer)
{
    // Since the peer is not null and equals m_chat, m_chat can be used below without a check of
    // its own.
    if (peer == nullptr || peer != m_chat) {
        return;
    }
    // Set on every apply, so an empty spec replaces a "Remove" left from a time when the user was
    // an administrator.
    m_delegate->setAction(m_chat->isAdmin()
                              ? ActionSpec{tr("Remove"), guiStyle().color(ColorSlot::DialogError), -1}
                              : ActionSpec{});
    m_list->viewport()->update();
    layoutForWidth(width());
}

QSize AnonymousChatMembersSection::layoutBody(int width, int left, int top)
{
    if (m_chat != nullptr && (m_chat->isPublic() || !m_chat->isOutsider())) {
        // The row height is scaled before it is multiplied, so rounding matches whole rows: 4
        // members give 4 * px(55), which is 220 where px leaves numbers unscaled.
        m_list->resize(qMin(width, px(ChatMembersSection::MaxWidth)),
                       qMax(m_chat->membersCount() * px(ChatMembersSection::RowHeight), px(50)));
        m_list->move(left, top);
        m_list->show();
        top += m_list->height();
    } else {
        m_list->hide();
    }
    // top began below the divider and title, so the returned height covers the whole section and
    // not just the list.
    return QSize(width, top);
}

void AnonymousChatMembersSection::onUserClicked(const QModelIndex& index)
{
    auto* participant = static_cast<base::anonymous::CVAnonymousUser*>(
        index.data(ModelAnonymousChatParticipants::ParticipantRole).value<void*>());
    if (participant != nullptr && config::hasFeature(config::Feature::BusinessProfileView) &&
        participant->accountType() == 1) {
        UiFacade::instance()->showAnonymousBusinessProfile(participant);
    }
}

void AnonymousChatMembersSection::onUserRemoveClicked(const QModelIndex& index)
{
    auto* participant = static_cast<base::anonymous::CVAnonymousUser*>(
        index.data(ModelAnonymousChatParticipants::ParticipantRole).value<void*>());
    if (participant == nullptr || context() == nullptr) {
        return;
    }
    // The dialog can stay open for long, so the id is kept instead of the participant, who is
    // looked up again on confirmation.
    const qint64 id = participant->id();
    auto* box =
        new MessageBox(tr("Remove %0 from the conversation?").arg(escapeCommands(participant->displayName())),
                       MessageBox::YesNo, false);
    base::Context* context = this->context();
    base::anonymous::CVAnonymousChat* chat = m_chat;
    connect(box, &MessageBox::confirmed, this, [this, context, chat, id] {
        // The captured pointers are compared before use: if the section has moved to another chat
        // or context while the question was open, nothing is removed.
        if (this->context() != context || m_chat != chat || chat == nullptr) {
            return;
        }
        if (base::anonymous::CVAnonymousUser* user = context->model()->anonymousUser(id)) {
            context->apiWrapper()->deleteAnonymousConversationUsers(chat, user);
        }
    });
    UiFacade::instance()->showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
}

} // namespace cvd::gui
