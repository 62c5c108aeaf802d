#include "gui/dialogs/profile/conversationadminsdialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/peerid.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelconversationadmins.h"
#include "models/modelusers.h"

namespace cvd::gui {

namespace {

constexpr qint32 CreatorRole = 6;

bool isAdminRole(qint32 role)
{
    return (role & 2) != 0;
}

} // namespace

ConversationAdminsDialog::Changes ConversationAdminsDialog::changes(const QList<Member>& members,
                                                                    const QSet<qint64>& flipped,
                                                                    bool privateChat, bool democracy,
                                                                    bool boxChecked)
{
    Changes result;
    if (privateChat && democracy != boxChecked) {
        result.sendDemocracy = true;
        if (!boxChecked) {
            for (const Member& member : members) {
                if (member.role != CreatorRole && !flipped.contains(member.id)) {
                    result.promote.insert(member.id);
                }
            }
        }
        return result;
    }
    for (const Member& member : members) {
        if (member.role == CreatorRole || !flipped.contains(member.id)) {
            continue;
        }
        if (isAdminRole(member.role)) {
            result.demote.insert(member.id);
        } else {
            result.promote.insert(member.id);
        }
    }
    return result;
}

QSet<qint64> ConversationAdminsDialog::flippedForMode(const QList<Member>& members, bool checked)
{
    QSet<qint64> flipped;
    for (const Member& member : members) {
        if (member.role != CreatorRole && isAdminRole(member.role) != checked) {
            flipped.insert(member.id);
        }
    }
    return flipped;
}

ConversationAdminsDialog::ConversationAdminsDialog(base::CVPeerData* conversation)
    : ContextDialog(tr("Administrators"), tr("Save"), tr("Close"),
                    makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_conversation(conversation)
    , m_model(new ModelConversationAdmins(conversation->asConversation(), this))
    , m_modeBox(new Checkbox(this, tr("All members are admins"), StyleFont(px(14), 0, 0), px(16)))
    , m_list(new UsersList(m_model, UsersList::Selectable, this, context()))
{
    m_list->setEmptyText(tr("no members"));
    m_list->setAccessibleName(tr("Members"));
    m_list->listView()->setAccessibleName(m_list->accessibleName());
    if (isPrivateChat()) {
        const base::CVConversationPeer* chat = conversation->asConversation();
        m_modeBox->setCheckable(true);
        m_modeBox->setActive(chat->role() == CreatorRole);
        m_modeBox->setChecked(democracy());
        connect(m_modeBox, &AbstractButton::toggled, this,
                &ConversationAdminsDialog::onCheckboxDemocracyToggled);
        m_list->clearSelection();
        m_list->setSelectionEnabled(!democracy());
    }
    m_modeBox->setVisible(isPrivateChat());
    connect(m_list, &UsersList::selectionChanged, this, &Dialog::updateAcceptButton);
    setFocusProxy(m_list);
}

ConversationAdminsDialog::~ConversationAdminsDialog()
{
    m_model->blockSignals(true);
}

bool ConversationAdminsDialog::isPrivateChat() const
{
    const base::CVConversationPeer* conversation = m_conversation->asConversation();
    return m_conversation->isChat() && conversation != nullptr && !conversation->isPublic();
}

bool ConversationAdminsDialog::democracy() const
{
    const base::CVChat* chat = m_conversation->asChat();
    return chat != nullptr && chat->isDemocracy();
}

QList<ConversationAdminsDialog::Member> ConversationAdminsDialog::members() const
{
    QList<Member> result;
    const base::CVConversationPeer* conversation = m_conversation->asConversation();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const auto id = qvariant_cast<base::PeerId>(m_model->index(row, 0).data(ModelUsers::PeerIdRole)).id;
        result.append({id, conversation != nullptr ? conversation->memberRole(id) : 1});
    }
    return result;
}

void ConversationAdminsDialog::onCheckboxDemocracyToggled(bool checked)
{
    m_list->clearSelection();
    for (const qint64 id : flippedForMode(members(), checked)) {
        m_list->addToSelection(id);
    }
    m_list->update();
    m_list->setSelectionEnabled(!checked);
    updateAcceptButton();
}

bool ConversationAdminsDialog::validate()
{
    return !m_list->selection().isEmpty() || (isPrivateChat() && m_modeBox->isChecked() != democracy());
}

bool ConversationAdminsDialog::apply()
{
    if (context() == nullptr) {
        return true;
    }
    const Changes wanted =
        changes(members(), m_list->selection(), isPrivateChat(), democracy(), m_modeBox->isChecked());
    base::ApiWrapper* api = context()->apiWrapper();
    m_pending = 0;
    m_failed = false;
    const auto answered = [guard = QPointer<ConversationAdminsDialog>(this)](bool taken) {
        if (!guard) {
            return;
        }
        guard->m_failed = guard->m_failed || !taken;
        if (--guard->m_pending > 0) {
            return;
        }
        if (!guard->m_failed) {
            guard->finish();
            return;
        }
        guard->setBusy(false);
        UiFacade::instance()->showErrorHappened();
    };
    if (wanted.sendDemocracy) {
        ++m_pending;
    }
    if (!wanted.promote.isEmpty()) {
        ++m_pending;
    }
    if (!wanted.demote.isEmpty()) {
        ++m_pending;
    }
    if (m_pending == 0) {
        return true;
    }
    setBusy(true);
    if (wanted.sendDemocracy) {
        api->editChatDemocracy(m_conversation, m_modeBox->isChecked(), answered);
    }
    if (!wanted.promote.isEmpty()) {
        api->editConversationAdmins(m_conversation, wanted.promote, true, answered);
    }
    if (!wanted.demote.isEmpty()) {
        api->editConversationAdmins(m_conversation, wanted.demote, false, answered);
    }
    return false;
}

int ConversationAdminsDialog::contentHeight() const
{
    const int box = m_modeBox->isVisibleTo(this) ? m_modeBox->sizeHint().height() + px(16) : 0;
    return box + m_list->heightForRows(6);
}

void ConversationAdminsDialog::layoutContent()
{
    int top = 0;
    if (m_modeBox->isVisibleTo(this)) {
        m_modeBox->setGeometry(0, 0, contentWidth(), m_modeBox->sizeHint().height());
        top = m_modeBox->height() + px(16);
    }
    m_list->setGeometry(0, top, contentWidth(), contentHeight() - top);
}

} // namespace cvd::gui
