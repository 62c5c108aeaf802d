#pragma once

#include "gui/widgets/contextdialog.h"

#include <QList>
#include <QSet>

namespace cvd {
class ModelConversationAdmins;
}

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

class Checkbox;
class UsersList;

// Marks a conversation's members as administrators and switches a private chat's "All members
// are admins" mode. It stays open, busy, until the server took every change.
class ConversationAdminsDialog : public ContextDialog
{
    Q_OBJECT

public:
    struct Member
    {
        qint64 id = 0;
        qint32 role = 1;
    };
    struct Changes
    {
        bool sendDemocracy = false;
        QSet<qint64> promote;
        QSet<qint64> demote;
    };
    // What saving sends: the members, the ids the user flipped, and for a private chat its mode
    // before and as the box now says.
    static Changes changes(const QList<Member>& members, const QSet<qint64>& flipped, bool privateChat,
                           bool democracy, bool boxChecked);
    // The ids flipped so that every member but the creator shows as administrator (checked) or as
    // a regular member (unchecked).
    static QSet<qint64> flippedForMode(const QList<Member>& members, bool checked);

    explicit ConversationAdminsDialog(base::CVPeerData* conversation);
    ~ConversationAdminsDialog() override;

    Checkbox* modeBox() const { return m_modeBox; }
    UsersList* list() const { return m_list; }

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

public slots:
    void onCheckboxDemocracyToggled(bool checked);

private:
    bool isPrivateChat() const;
    bool democracy() const;
    QList<Member> members() const;

    base::CVPeerData* m_conversation;
    ModelConversationAdmins* m_model;
    Checkbox* m_modeBox;
    UsersList* m_list;
    int m_pending = 0;
    bool m_failed = false;
};

} // namespace cvd::gui
