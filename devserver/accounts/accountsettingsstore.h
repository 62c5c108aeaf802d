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
class TLUserStatus;
class TLUserStatusPrivacy;
} // namespace tl

namespace tl::core {
class CVLObject;
} // namespace tl::core

namespace tl::updates {
class TLAccountUpdate;
} // namespace tl::updates

namespace cvd::devserver {

class AccountBook;
class UserStreams;
class FixtureTable;

// What each account chose of its notifications, for the whole account and for its user in an
// organization, and who may see its online status there. Each change goes back to the account's
// sessions as the update a server sends: the account's own stream is kept here, one per account;
// the user's through the user streams of the organization they keep (other organizations keep the
// choice and tell nobody). The status each account reports is kept too, and those who follow it
// hear of every change they may see.
class AccountSettingsStore
{
public:
    // The accounts that follow the account's status in an organization, each with whether the
    // account is its contact.
    using Followers = std::function<QList<QPair<qint32, bool>>(qint32 account, qint32 organizationId)>;
    using Deliver = std::function<void(qint32 toAccount, const tl::Ptr<tl::core::CVLObject>& update)>;

    AccountSettingsStore(DevServer* server, FixtureTable* table, AccountBook* accounts, UserStreams* streams);

    // 0 everybody, 1 the contacts, 2 nobody.
    qint32 statusPrivacy(qint32 account, qint32 organizationId) const;
    tl::Ptr<tl::TLUserStatusPrivacy> statusPrivacyObject(qint32 account, qint32 organizationId) const;
    // Changes it as the account's own request does, and tells the followers what they now see.
    void setStatusPrivacy(qint32 account, qint32 organizationId, qint32 privacy);
    // What the account shows in the organization to a contact or to anybody else: online until
    // it reports otherwise, and "recently" where its privacy hides it from the viewer.
    tl::Ptr<tl::TLUserStatus> statusShown(qint32 account, qint32 organizationId, bool toContact) const;
    // Whether the account's last report was offline; false before any report.
    bool reportedOffline(qint32 account, qint32 organizationId) const;
    // Status changes go to the followers as transient updates; without them nobody hears.
    void followStatuses(Followers followers, Deliver deliver);

    // Logs the update the builder makes with the next seq of the account's stream, which its state
    // and differences answer, and pushes it to the account's sessions.
    void announce(qint32 account,
                  const std::function<tl::Ptr<tl::updates::TLAccountUpdate>(qint32 seq)>& make);

private:
    using Place = QPair<qint32, qint32>;

    qint32 organizationOfCall() const;
    DevServer::Reply accountDifference(const DevServer::Call& call) const;
    void tellFollowers(qint32 account, qint32 organizationId) const;

    DevServer* m_server;
    FixtureTable* m_table;
    AccountBook* m_accounts;
    UserStreams* m_streams;
    // By account, by the settings' type.
    QHash<qint32, QHash<quint32, tl::Ptr<tl::TLAccountNotifySettings>>> m_accountSettings;
    // By account and organization.
    QHash<Place, QList<tl::Ptr<tl::TL_userNotifySettings>>> m_userSettings;
    QHash<Place, qint32> m_statusPrivacy;
    // The time the account went offline; an account online or never reported is not here.
    QHash<Place, qint32> m_offlineSince;
    Followers m_followers;
    Deliver m_deliver;
    QHash<qint32, QMap<qint32, tl::Ptr<tl::updates::TLAccountUpdate>>> m_accountUpdates;
};

} // namespace cvd::devserver
