#pragma once

#include "base/context/contextmember.h"
#include "base/objects/peerid.h"

#include <QAbstractListModel>
#include <QList>
#include <QMap>

namespace cvd::base {
class CVUser;
}

namespace cvd {

// Every user the context knows, one row each in the order the registry listed them at start and
// then as they were added; rows go only when the context is cleared. The roles are shared by all
// users lists and their proxies.
class ModelUsers : public QAbstractListModel, public base::ContextMember
{
    Q_OBJECT

public:
    enum Role
    {
        PeerIdRole = Qt::UserRole,
        UserRole = Qt::UserRole + 3,
        CheckedRole = Qt::UserRole + 6,
        SortRole = Qt::UserRole + 8,
        FilterRole = Qt::UserRole + 9,
        GlobalSearchRole = Qt::UserRole + 18,
        SearchHeaderRole = Qt::UserRole + 22,
        ActionsRole = Qt::UserRole + 30,
        UserIdRole = Qt::UserRole + 31,
        AliasRole = Qt::UserRole + 32,
        // Answered by the conversation members list: the member is an administrator.
        AdminRole = Qt::UserRole + 1000,
    };

    explicit ModelUsers(base::Context* context, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    virtual void clear();

    void onContextCleared() override { clear(); }
    void onContextDestroyed() override;
    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;
    void onUserAdded(base::CVUser* user) override;

    // The user a row of any users list shows (its UserRole), or null.
    static const base::CVUser* userOf(const QModelIndex& index);

protected:
    qint32 localCount() const { return qint32(m_rows.size()); }
    QVariant localData(qint32 row, int role) const;

private:
    QList<base::CVUser*> m_rows;
    QMap<base::PeerId, qint32> m_rowByPeer;
};

} // namespace cvd
