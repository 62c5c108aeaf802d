#pragma once

#include "devserver/devserver.h"
#include "tl/core/tlptr.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <functional>

namespace tl {
class TL_account;
}
namespace tl::administration {
class TL_accountRole;
}
namespace tl::auth {
class TL_authorization;
}
namespace tl::organization {
class TL_organization;
}

namespace cvd::devserver {

class FixtureTable;

// The accounts of the loopback back end and the sign-in requests over them: phone numbers with
// one-time codes, an optional two-step password, e-mail addresses with passwords, the QR-code
// approval and the OAuth codes of the identity-provider stand-in. Passwords are kept as salted
// hashes only. A key is signed in to at most one account; every code sent is announced by
// codeSent() and never logged elsewhere.
class AccountBook : public QObject
{
    Q_OBJECT

public:
    struct Membership
    {
        qint32 organizationId = 0;
        QString name;
        // Registered, or registration open for the account.
        bool registered = true;
        // Not registered yet: invited rather than open; a declined invitation is gone.
        bool invited = false;
    };

    struct Account
    {
        qint32 id = 0;
        // Digits without a plus sign; empty for an account without a phone.
        QString phone;
        QString email;
        // The name the account registered with; empty until it registered somewhere.
        QString firstName;
        QString lastName;
        QByteArray passwordSalt;
        QByteArray passwordHash;
        // Empty: no two-step password.
        QByteArray twoStepSalt;
        QByteArray twoStepHash;
        QString twoStepHint;
        // The two-step password's recovery address, confirmed when it was set; empty: none.
        QString recoveryEmail;
        QList<Membership> organizations;
    };

    // The organizations the accounts know: each as an account's lists carry it, and those anybody
    // may sign up to.
    struct Organizations
    {
        std::function<tl::Ptr<tl::organization::TL_organization>(qint32 id, const QString& name,
                                                                 bool registered)>
            describe;
        QList<tl::Ptr<tl::organization::TL_organization>> open;
    };

    // How long codes live and how many wrong ones a pending code takes.
    static constexpr qint32 CodeLifetimeSeconds = 300;
    static constexpr qint32 RetryTimeoutSeconds = 30;
    static constexpr int MaxCodeAttempts = 3;
    static constexpr int MaxCodeRequests = 5;
    static constexpr qint32 AuthorizationSeconds = 365 * 24 * 3600;

    AccountBook(DevServer* server, FixtureTable* table, Organizations organizations);

    // The account's id; the passwords are hashed here.
    qint32 addAccount(const QString& phone, const QString& email, const QString& password,
                      const QString& twoStepPassword, const QList<Membership>& organizations);
    const Account* account(qint32 id) const;
    // The accounts registered in the organization, in the order they were added.
    QList<qint32> membersOf(qint32 organizationId) const;
    // The account's name, as if it had registered with it.
    void setName(qint32 id, const QString& firstName, const QString& lastName);
    // Invites the account to the organization, again while an invitation waits for its answer;
    // false for an account registered there.
    bool invite(qint32 accountId, qint32 organizationId, const QString& name);
    // Ends the account's registration in the organization: it may sign up there again. False
    // where it was not registered.
    bool leave(qint32 accountId, qint32 organizationId);
    // Forgets the account: its phone number and e-mail address sign up anew. Every key signed in
    // to it is signed out; the asking key is only released, so that the answer still reaches it.
    void removeAccount(qint32 id, quint64 askingKey);
    // Whether the password unlocks what the account's two-step password guards: any password
    // does for an account without one.
    bool twoStepAccepts(qint32 id, const QString& password) const;
    // Sets the two-step password with its hint, as the account's own request does; an empty one
    // turns it off.
    void setTwoStepPassword(qint32 id, const QString& password, const QString& hint);
    const Account* accountByPhone(const QString& phone) const;
    const Account* accountByEmail(const QString& email) const;
    tl::Ptr<tl::TL_account> accountObject(qint32 id) const;

    // The account a key is signed in to, 0 when none.
    qint32 accountOfKey(quint64 keyId) const { return m_bindings.value(keyId); }
    qint32 accountOf(const DevServer::Call& call) const;
    // The key the call came with.
    quint64 keyOf(const DevServer::Call& call) const;
    void bind(quint64 keyId, qint32 accountId);
    // Every key signed in to the account, the first signed in first.
    QList<quint64> keysOfAccount(qint32 accountId) const;
    // Signs the key out: the program that holds it is refused and shows the sign-in again.
    void signOut(quint64 keyId);
    // The first key signed in to the account, 0 when none.
    quint64 keyOfAccount(qint32 accountId) const { return m_bindings.key(accountId); }
    // Signs the next key agreed in to the account whenever no key is, while the account exists
    // (the direct start by hand).
    void bindFirstAgreedKeyTo(qint32 accountId);

    // The role each account holds in the organizations it joined; none while unset.
    void setMemberRole(tl::Ptr<tl::administration::TL_accountRole> role) { m_memberRole = std::move(role); }

    // Whether TLPSendCode needs a token from issueCaptchaToken; on by default.
    void setCaptchaRequired(bool required) { m_captchaRequired = required; }
    // A token good for one code request.
    QString issueCaptchaToken();

    // How the last code of a phone number (digits) was asked to be delivered: 0 SMS, 1 a voice
    // call, 2 a service message in the app; -1 before any.
    int lastDelivery(const QString& phone) const { return m_lastDeliveries.value(phone, -1); }
    // The last code sent to a phone number (digits) or e-mail address.
    QString lastCode(const QString& destination) const { return m_lastCodes.value(destination); }
    // Lets every pending code expire, as if its lifetime had passed.
    void expireCodes();

    // A person approves the QR sign-in of a key with its code, as the account given; false when
    // no such sign-in is pending.
    bool approveQrSignIn(quint64 keyId, const QString& code, qint32 accountId);
    // The identity-provider stand-in's code for an account, good once with its redirect address.
    QString issueOAuthCode(qint32 accountId, const QString& redirectUri);

    static QString formatPhone(const QString& digits);
    // Passwords are kept as salted hashes; a hash never matches an empty record.
    static QByteArray newSalt();
    static QByteArray hashPassword(const QString& password, const QByteArray& salt);
    static bool samePassword(const QString& password, const QByteArray& salt, const QByteArray& hash);

signals:
    void codeSent(const QString& destination, const QString& code);
    // A code for the phone number (digits) was asked for by the delivery of lastDelivery.
    void codeRequested(const QString& phone, int delivery);

private:
    struct PendingCode
    {
        QString code;
        QString hash;
        qint64 expiresAt = 0;
        int attempts = 0;
    };
    struct PendingOAuth
    {
        qint32 accountId = 0;
        QString redirectUri;
    };

    void install(FixtureTable* table);
    // The account's sessions: the list, ending one, ending all others.
    void installSessions(FixtureTable* table);
    // Two-step verification (settings, check, turning on, change, recovery by e-mail code) and
    // the e-mail password change.
    void installTwoStep(FixtureTable* table);
    static void applyTwoStep(Account& owner, const QString& password, const QString& hint);
    DevServer::Reply authorized(quint64 keyId, qint32 accountId);
    DevServer::Reply checkCode(QHash<QString, PendingCode>& pending, const QString& destination,
                               const QString* hash, const QString& code);
    PendingCode newCode(const QString& destination);
    QString newRecoveryCode(qint32 accountId, const QString& email);
    Account* findAccount(qint32 id);
    qint64 now() const;

    DevServer* m_server;
    Organizations m_organizations;
    QList<Account> m_accounts;
    qint32 m_nextAccountId = 1001;
    QHash<quint64, qint32> m_bindings;
    QHash<quint64, qint64> m_signedInAt;
    // The two-step recovery code mailed to each account.
    QHash<qint32, QString> m_twoStepRecovery;
    QHash<QString, PendingCode> m_phoneCodes;
    QHash<QString, int> m_codeRequests;
    QHash<QString, PendingCode> m_signupCodes;
    QHash<QString, PendingCode> m_recoveryCodes;
    QHash<QString, QString> m_lastCodes;
    QHash<QString, int> m_lastDeliveries;
    QHash<QString, quint64> m_qrCodes;
    QHash<QString, PendingOAuth> m_oauthCodes;
    QList<QString> m_captchaTokens;
    bool m_captchaRequired = true;
    tl::Ptr<tl::administration::TL_accountRole> m_memberRole;
};

} // namespace cvd::devserver
