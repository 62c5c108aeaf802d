/*
 * Keeps notification settings, status privacy and reported status in hashes, and answers the
 * requests that read or change them. A change is stored first and announced afterwards, because
 * the updates and the statuses shown to followers are built from the stored values. Account-wide
 * changes go through announce, which numbers, logs and pushes them; the same log answers the state
 * and difference requests. Changes inside an organization go through the user streams, and only
 * for the organization those streams keep. Status changes also go to followers, once
 * followStatuses has supplied the callbacks.
 */
#include "devserver/accounts/accountsettingsstore.h"

#include "devserver/accounts/accountbook.h"
#include "devserver/accounts/userstreams.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/account.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"
#include "tl/generated/users.h"

#include <QDateTime>

namespace cvd::devserver {

namespace {

// These numbers are what m_statusPrivacy holds, and statusPrivacyObject turns them back, so the
// two must change together. A null object or another type counts as 0, everybody.
qint32 privacyValueOf(const tl::Ptr<tl::TLUserStatusPrivacy>& privacy)
{
    if (privacy && privacy->typeId() == tl::TL_userStatusPrivacyForContacts::TypeId) {
        return 1;
    }
    if (privacy && privacy->typeId() == tl::TL_userStatusPrivacyForNobody::TypeId) {
        return 2;
    }
    return 0;
}

qint32 now()
{
    return qint32(QDateTime::currentSecsSinceEpoch());
}

tl::Ptr<tl::updates::TL_accountState> accountState(qint32 seq)
{
    auto state = tl::Ptr<tl::updates::TL_accountState>::create();
    state->seq = seq;
    return state;
}

} // namespace

// The handlers capture this, so the store must outlive the table's use of them and must not move.
AccountSettingsStore::AccountSettingsStore(DevServer* server, FixtureTable* table, AccountBook* accounts,
                                           UserStreams* streams)
    : m_server(server)
    , m_table(table)
    , m_accounts(accounts)
    , m_streams(streams)
{
    namespace account = tl::account;
    namespace users = tl::users;
    namespace updates = tl::updates;

    table->setHandler(updates::TLPGetAccountState::TypeId, [this](const DevServer::Call& call) {
        const qint32 accountId = m_accounts->accountOf(call);
        const auto& log = m_accountUpdates[accountId];
        // An account with nothing logged is at seq 0, one below the number announce gives its
        // first update.
        return DevServer::Reply::result(accountState(log.isEmpty() ? 0 : log.lastKey()));
    });
    table->setHandler(updates::TLPGetAccountDifference::TypeId,
                      [this](const DevServer::Call& call) { return accountDifference(call); });

    table->setHandler(account::TLPGetNotifySettings::TypeId, [this](const DevServer::Call& call) {
        const qint32 accountId = m_accounts->accountOf(call);
        auto answer = tl::Ptr<account::TL_getNotifySettingsResponse>::create();
        for (const auto& settings : m_accountSettings.value(accountId)) {
            answer->accountSettings.append(settings);
        }
        // The hash is keyed by account and organization together, so the whole of it is walked to
        // gather the account's choices in every organization.
        for (auto it = m_userSettings.cbegin(); it != m_userSettings.cend(); ++it) {
            if (it.key().first == accountId) {
                for (const auto& settings : it.value()) {
                    answer->userSettings.append(settings);
                }
            }
        }
        return DevServer::Reply::result(answer);
    });
    table->setHandler(account::TLPUpdateAccountNotifySettings::TypeId, [this](const DevServer::Call& call) {
        const qint32 accountId = m_accounts->accountOf(call);
        const auto request = readRequest<account::TLPUpdateAccountNotifySettings>(call);
        if (accountId == 0 || !request.settings) {
            return unauthorized();
        }
        // The type of the settings is the key: a new choice of the same type replaces the old one,
        // while other types stay untouched.
        m_accountSettings[accountId].insert(request.settings->typeId(), request.settings);
        // The builder may hold the request by reference because announce runs it before returning
        // and does not keep it.
        announce(accountId, [&request](qint32 seq) {
            auto update = tl::Ptr<updates::TL_accountUpdateNotifySettings>::create();
            update->notifySettings = request.settings;
            update->seq = seq;
            return update;
        });
        return done();
    });
    table->setHandler(account::TLPResetAccountNotifySettings::TypeId, [this](const DevServer::Call& call) {
        const qint32 accountId = m_accounts->accountOf(call);
        if (accountId == 0) {
            return unauthorized();
        }
        // Drops the choices of every type at once, which is why the update needs to carry nothing
        // but its seq.
        m_accountSettings.remove(accountId);
        announce(accountId, [](qint32 seq) {
            auto update = tl::Ptr<updates::TL_accountUpdateResetNotifySettings>::create();
            update->seq = seq;
            return update;
        });
        return done();
    });

    table->setHandler(users::TLPUpdateUserNotifySettings::TypeId, [this](const DevServer::Call& call) {
        const qint32 accountId = m_accounts->accountOf(call);
        const qint32 organizationId = organizationOfCall();
        const auto request = readRequest<users::TLPUpdateUserNotifySettings>(call);
        if (accountId == 0 || !request.peer || !request.state) {
            return unauthorized();
        }
        auto settings = tl::Ptr<tl::TL_userNotifySettings>::create();
        settings->organizationId = organizationId;
        settings->peer = request.peer;
        settings->state = request.state;
        QList<tl::Ptr<tl::TL_userNotifySettings>>& kept = m_userSettings[{accountId, organizationId}];
        // Peers are compared by their text form, since each request brings its own peer object.
        const QString peer = request.peer->toString();
        // Removing the earlier entry before appending keeps one entry for a peer, with the latest
        // choice at the end of the list.
        kept.removeIf([&peer](const auto& entry) { return entry->peer->toString() == peer; });
        kept.append(settings);
        if (organizationId == m_streams->organizationId()) {
            m_streams->announce(accountId, [&settings, organizationId](qint32 seq) {
                auto update = tl::Ptr<updates::TL_userUpdateNotifySettings>::create();
                update->organizationId = organizationId;
                update->notifySettings = settings;
                update->seq = seq;
                return update;
            });
        }
        return done();
    });
    table->setHandler(users::TLPResetUserNotifySettings::TypeId, [this](const DevServer::Call& call) {
        const qint32 accountId = m_accounts->accountOf(call);
        const qint32 organizationId = organizationOfCall();
        if (accountId == 0) {
            return unauthorized();
        }
        // Only the choices made in this organization go; those the account made in others have
        // their own key and stay.
        m_userSettings.remove({accountId, organizationId});
        if (organizationId == m_streams->organizationId()) {
            m_streams->announce(accountId, [organizationId](qint32 seq) {
                auto update = tl::Ptr<updates::TL_userUpdateResetNotifySettings>::create();
                update->organizationId = organizationId;
                update->seq = seq;
                return update;
            });
        }
        return done();
    });
    table->setHandler(users::TLPUpdateUserStatusPrivacy::TypeId, [this](const DevServer::Call& call) {
        const qint32 accountId = m_accounts->accountOf(call);
        const qint32 organizationId = organizationOfCall();
        const auto request = readRequest<users::TLPUpdateUserStatusPrivacy>(call);
        if (accountId == 0 || !request.privacy) {
            return unauthorized();
        }
        setStatusPrivacy(accountId, organizationId, privacyValueOf(request.privacy));
        return done();
    });
    table->setHandler(account::TLPUpdateStatus::TypeId, [this](const DevServer::Call& call) {
        const qint32 accountId = m_accounts->accountOf(call);
        const qint32 organizationId = organizationOfCall();
        const auto request = readRequest<account::TLPUpdateStatus>(call);
        if (accountId == 0) {
            return unauthorized();
        }
        if (request.offline) {
            // A repeated offline report overwrites the time, so the account counts as last seen at
            // its latest report.
            m_offlineSince.insert({accountId, organizationId}, now());
        } else {
            // Online is kept as the absence of an entry, the same as an account that never
            // reported.
            m_offlineSince.remove({accountId, organizationId});
        }
        // Comes after the change above, because the status sent to followers is read back from
        // m_offlineSince.
        tellFollowers(accountId, organizationId);
        return done();
    });
}

void AccountSettingsStore::setStatusPrivacy(qint32 account, qint32 organizationId, qint32 privacy)
{
    // Stored before anything is sent: both the update's privacy object and the statuses the
    // followers get are read from this hash.
    m_statusPrivacy.insert({account, organizationId}, privacy);
    if (organizationId == m_streams->organizationId()) {
        m_streams->announce(account, [this, account, organizationId](qint32 seq) {
            auto update = tl::Ptr<tl::updates::TL_userUpdateStatusPrivacyChanged>::create();
            update->organizationId = organizationId;
            update->statusPrivacy = statusPrivacyObject(account, organizationId);
            update->seq = seq;
            return update;
        });
    }
    // Followers are told in any organization, while the account's own sessions hear only in the
    // one the streams keep.
    tellFollowers(account, organizationId);
}

tl::Ptr<tl::TLUserStatus> AccountSettingsStore::statusShown(qint32 account, qint32 organizationId,
                                                            bool toContact) const
{
    const qint32 privacy = statusPrivacy(account, organizationId);
    // Privacy is settled before the offline time is looked at, so a viewer it hides from learns
    // neither the time nor whether the account is online. With privacy 1 a contact goes on to the
    // real status and anybody else gets "recently"; with 2 both get "recently".
    if (privacy == 2 || (privacy == 1 && !toContact)) {
        return tl::Ptr<tl::TL_userStatusRecently>::create();
    }
    const auto offline = m_offlineSince.constFind({account, organizationId});
    if (offline != m_offlineSince.cend()) {
        auto status = tl::Ptr<tl::TL_userStatusOffline>::create();
        status->wasOnline = *offline;
        return status;
    }
    auto status = tl::Ptr<tl::TL_userStatusOnline>::create();
    // The expiry is counted from the moment of asking, not from the last report: asked at second
    // 1000 it is 1300, asked again at 1100 it is 1400.
    status->expires = now() + 5 * 60;
    return status;
}

bool AccountSettingsStore::reportedOffline(qint32 account, qint32 organizationId) const
{
    return m_offlineSince.contains({account, organizationId});
}

// Replaces both callbacks together. If either one is empty, tellFollowers returns without sending
// anything.
void AccountSettingsStore::followStatuses(Followers followers, Deliver deliver)
{
    m_followers = std::move(followers);
    m_deliver = std::move(deliver);
}

void AccountSettingsStore::tellFollowers(qint32 account, qint32 organizationId) const
{
    if (!m_followers || !m_deliver) {
        return;
    }
    for (const auto& [follower, contact] : m_followers(account, organizationId)) {
        auto update = tl::Ptr<tl::updates::TL_transientUpdateUserStatus>::create();
        update->organizationId = organizationId;
        update->userId = account;
        // Worked out anew for each follower, since under the contacts-only privacy a contact and a
        // stranger see different statuses of the same account.
        update->status = statusShown(account, organizationId, contact);
        m_deliver(follower, update);
    }
}

qint32 AccountSettingsStore::statusPrivacy(qint32 account, qint32 organizationId) const
{
    // An account that never chose has no entry, and the default of 0 means everybody.
    return m_statusPrivacy.value({account, organizationId});
}

tl::Ptr<tl::TLUserStatusPrivacy> AccountSettingsStore::statusPrivacyObject(qint32 account,
                                                                           qint32 organizationId) const
{
    // Any number other than 1 and 2 falls to the default, so a stored value outside the range
    // shows as everybody.
    switch (statusPrivacy(account, organizationId)) {
    case 1:
        return tl::Ptr<tl::TL_userStatusPrivacyForContacts>::create();
    case 2:
        return tl::Ptr<tl::TL_userStatusPrivacyForNobody>::create();
    default:
        return tl::Ptr<tl::TL_userStatusPrivacyForAll>::create();
    }
}

qint32 AccountSettingsStore::organizationOfCall() const
{
    // A call is matched to its organization through the table's newest received request, so this
    // holds only while that request is being handled, and the list must not be empty.
    return m_table->received().last().organizationId;
}

void AccountSettingsStore::announce(
    qint32 account, const std::function<tl::Ptr<tl::updates::TLAccountUpdate>(qint32 seq)>& make)
{
    auto& log = m_accountUpdates[account];
    // The map is sorted by seq, so its last key is the highest number given out. Numbers start at
    // 1 and leave no gaps: after 1, 2 and 3 the next is 4.
    const qint32 seq = (log.isEmpty() ? 0 : log.lastKey()) + 1;
    const tl::Ptr<tl::updates::TLAccountUpdate> update = make(seq);
    // Logged before it is pushed, so a session that asks for the difference on receiving it finds
    // it there. An account with no session connected gets it later the same way.
    log.insert(seq, update);
    const QHash<qint64, DevServer::SessionInfo> sessions = m_server->sessions();
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it) {
        // The account is found by the session's key id, but the push is addressed by the hash's
        // own key, the session. Each session of the account gets the update, also where several
        // share one authorization key.
        if (m_accounts->accountOfKey(it->keyId) == account) {
            auto container = tl::Ptr<tl::updates::TL_accountUpdatesShort>::create();
            container->update = update;
            m_server->pushUpdateTo(it.key(), container);
        }
    }
}

DevServer::Reply AccountSettingsStore::accountDifference(const DevServer::Call& call) const
{
    const auto request = readRequest<tl::updates::TLPGetAccountDifference>(call);
    // Reading with value gives an empty log for an account without one and adds no entry, which
    // this const method could not do.
    const auto log = m_accountUpdates.value(m_accounts->accountOf(call));
    // A client level with the log, or ahead of it, has nothing to fetch. This also keeps lastKey
    // from being asked of an empty map.
    if (log.isEmpty() || request.seq.value >= log.lastKey()) {
        return DevServer::Reply::result(tl::Ptr<tl::updates::TL_accountDifferenceEmpty>::create());
    }
    auto answer = tl::Ptr<tl::updates::TL_accountDifference>::create();
    // upperBound starts just past the client's seq: with 1 to 5 logged and a request at 3, updates
    // 4 and 5 are sent and the state says 5.
    for (auto it = log.upperBound(request.seq.value); it != log.cend(); ++it) {
        answer->updates.append(it.value());
    }
    answer->state = accountState(log.lastKey());
    return DevServer::Reply::result(answer);
}

} // namespace cvd::devserver
