#pragma once

#include "devserver/devserver.h"
#include "tl/core/tlptr.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>

#include <functional>

namespace tl {
class TLAccountNotifySettings;
class TL_userNotifySettings;
class TLUserStatusPrivacy;
} // namespace tl

namespace tl::updates {
class TLAccountUpdate;
} // namespace tl::updates

namespace cvd::devserver {

class AccountBook;
class AccountDialogs;
class FixtureTable;

// What each account chose of its notifications, for the whole account and for its user in an
// organization, and who may see its online status there. Each change goes back to the account's
// sessions as the update a server sends: the account's own stream is kept here, one per account;
// the user's through the dialogs of the organization they keep (other organizations keep the
// choice and tell nobody).
class AccountSettingsStore
{
public:
    AccountSettingsStore(DevServer* server, FixtureTable* table, AccountBook* accounts,
                         AccountDialogs* dialogs);

    // 0 everybody, 1 the contacts, 2 nobody.
    qint32 statusPrivacy(qint32 account, qint32 organizationId) const;
    tl::Ptr<tl::TLUserStatusPrivacy> statusPrivacyObject(qint32 account, qint32 organizationId) const;

private:
    using Place = QPair<qint32, qint32>;

    qint32 organizationOfCall() const;
    // Logs the update the builder makes with the next seq of the account and pushes it to the
    // account's sessions.
    void announce(qint32 account,
                  const std::function<tl::Ptr<tl::updates::TLAccountUpdate>(qint32 seq)>& make);
    DevServer::Reply accountDifference(const DevServer::Call& call) const;

    DevServer* m_server;
    FixtureTable* m_table;
    AccountBook* m_accounts;
    AccountDialogs* m_dialogs;
    // By account, by the settings' type.
    QHash<qint32, QHash<quint32, tl::Ptr<tl::TLAccountNotifySettings>>> m_accountSettings;
    // By account and organization.
    QHash<Place, QList<tl::Ptr<tl::TL_userNotifySettings>>> m_userSettings;
    QHash<Place, qint32> m_statusPrivacy;
    QHash<qint32, QMap<qint32, tl::Ptr<tl::updates::TLAccountUpdate>>> m_accountUpdates;
};

} // namespace cvd::devserver
