#pragma once

#include "devserver/accountbook.h"
#include "devserver/fixturetable.h"
#include "devserver/updatestreams.h"

#include <QObject>
#include <QSharedPointer>

namespace tl::organization {
class TL_organization;
}

namespace cvd::devserver {

// The demo accounts for runs by hand (their table is in the README) with what the account manager
// and the contexts ask at start, the update states and differences included. Keys sign in through
// the account book's sign-in requests; with the automatic sign-in the first key the server agrees
// is signed in to the phone account with two organizations until that key logs out.
class DemoAccount : public QObject
{
    Q_OBJECT

public:
    // The phone account with two organizations.
    static constexpr qint32 AccountId = 1001;

    enum SignIn
    {
        NoAutomaticSignIn,
        SignInFirstKey,
    };

    DemoAccount(DevServer* server, FixtureTable* table, SignIn signIn);

    AccountBook* accounts() { return &m_accounts; }
    // The key signed in to the account with two organizations, 0 when none.
    quint64 boundKeyId() const { return m_accounts.keyOfAccount(AccountId); }

    static QSharedPointer<tl::organization::TL_organization> organization(qint32 id, const QString& name,
                                                                          bool registered);
    // The organizations anybody may find and sign up to.
    static QList<QSharedPointer<tl::organization::TL_organization>> publicOrganizations();

private:
    AccountBook m_accounts;
    // The account's and the first organization's update streams, empty until a test fills them.
    UpdateStreams m_streams;
};

} // namespace cvd::devserver
