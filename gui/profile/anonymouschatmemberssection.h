/*
 * Declares the member list of an anonymous chat, which reaches the view through a sorting proxy
 * and takes its row action from a delegate. The section works on one chat at a time, chosen by
 * setChat and then checked by applyPeer.
 */
#pragma once

#include "base/context/contextmember.h"
#include "gui/profile/peersection.h"

#include <QModelIndex>

class QSortFilterProxyModel;

namespace cvd::base::anonymous {
class CVAnonymousChat;
}

namespace cvd {
class ModelAnonymousChatParticipants;
}

namespace cvd::gui {

class AnonymousUserDelegate;
class ListView;

// An anonymous chat's participants by name; its administrators get "Remove" on every row.
class AnonymousChatMembersSection : public PeerSection, public base::ContextMember
{
    Q_OBJECT

public:
    AnonymousChatMembersSection(QWidget* parent, base::Context* context);
    ~AnonymousChatMembersSection() override;

    // Call this before applying the same peer; null clears the chat and the model.
    void setChat(base::CVPeerData* chat);
    base::anonymous::CVAnonymousChat* chat() const { return m_chat; }
    ListView* list() const { return m_list; }
    AnonymousUserDelegate* delegate() const { return m_delegate; }

    bool isEmpty() const override;

public slots:
    void onUserClicked(const QModelIndex& index);
    void onUserRemoveClicked(const QModelIndex& index);

protected:
    void applyPeer(base::CVPeerData* peer) override;
    QSize layoutBody(int width, int left, int top) override;

private:
    // Null until setChat stores a chat; the section does not delete it.
    base::anonymous::CVAnonymousChat* m_chat = nullptr;
    ModelAnonymousChatParticipants* m_model;
    // The model the list shows; indexes given to the slots belong to it, not to m_model.
    QSortFilterProxyModel* m_sorted;
    AnonymousUserDelegate* m_delegate;
    ListView* m_list;
};

} // namespace cvd::gui
