#include "devserver/accounts/accountbook.h"

#include "core/crypto.h"
#include "core/randomutils.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/account.h"
#include "tl/generated/administration.h"
#include "tl/generated/auth.h"
#include "tl/generated/invites.h"
#include "tl/generated/organization.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"

#include <QDateTime>

#include <algorithm>
#include <utility>

namespace cvd::devserver {

namespace {

constexpr int HashIterations = 10000;
constexpr int HashLength = 32;
constexpr int CodeLength = 5;

QByteArray randomBytesOf(int length)
{
    QByteArray bytes(length, '\0');
    if (!randomBytes(bytes.data(), length)) {
        qFatal("devserver: no random bytes");
    }
    return bytes;
}

QString randomDigits(int count)
{
    const QByteArray bytes = randomBytesOf(count);
    QString digits;
    for (const char byte : bytes) {
        digits.append(QChar(u'0' + quint8(byte) % 10));
    }
    return digits;
}

QByteArray hashOf(const QString& password, const QByteArray& salt)
{
    return crypto::pbkdf2HmacSha1(password.toUtf8(), salt, HashIterations, HashLength);
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    quint8 difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= quint8(a[i] ^ b[i]);
    }
    return difference == 0;
}

// A phone number as the client sends it: a plus sign and 7 to 15 digits.
bool isPhone(const QString& text)
{
    if (!text.startsWith(u'+') || text.size() < 8 || text.size() > 16) {
        return false;
    }
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (!text[i].isDigit()) {
            return false;
        }
    }
    return true;
}

int deliveryIndex(const tl::auth::TLAuthCodeDeliveryType* type)
{
    if (type == nullptr) {
        return -1;
    }
    switch (type->typeId()) {
    case tl::auth::TL_authCodeDeliveryTypeSMS::TypeId:
        return 0;
    case tl::auth::TL_authCodeDeliveryTypePhoneCall::TypeId:
        return 1;
    case tl::auth::TL_authCodeDeliveryTypeQuenmark::TypeId:
        return 2;
    default:
        return -1;
    }
}

} // namespace

AccountBook::AccountBook(DevServer* server, FixtureTable* table, Organizations organizations)
    : m_server(server)
    , m_organizations(std::move(organizations))
{
    install(table);
    installSessions(table);
    installTwoStep(table);
}

qint32 AccountBook::addAccount(const QString& phone, const QString& email, const QString& password,
                               const QString& twoStepPassword, const QList<Membership>& organizations)
{
    Account account;
    account.id = m_nextAccountId++;
    account.phone = phone;
    account.email = email;
    if (!password.isEmpty()) {
        account.passwordSalt = randomBytesOf(16);
        account.passwordHash = hashOf(password, account.passwordSalt);
    }
    if (!twoStepPassword.isEmpty()) {
        account.twoStepSalt = randomBytesOf(16);
        account.twoStepHash = hashOf(twoStepPassword, account.twoStepSalt);
    }
    account.organizations = organizations;
    m_accounts.append(account);
    return account.id;
}

void AccountBook::setName(qint32 id, const QString& firstName, const QString& lastName)
{
    if (Account* named = findAccount(id)) {
        named->firstName = firstName;
        named->lastName = lastName;
    }
}

const AccountBook::Account* AccountBook::account(qint32 id) const
{
    for (const Account& account : m_accounts) {
        if (account.id == id) {
            return &account;
        }
    }
    return nullptr;
}

QList<qint32> AccountBook::membersOf(qint32 organizationId) const
{
    QList<qint32> members;
    for (const Account& account : m_accounts) {
        if (std::ranges::any_of(account.organizations, [organizationId](const Membership& membership) {
                return membership.organizationId == organizationId && membership.registered;
            })) {
            members.append(account.id);
        }
    }
    return members;
}

AccountBook::Account* AccountBook::findAccount(qint32 id)
{
    return const_cast<Account*>(std::as_const(*this).account(id));
}

bool AccountBook::invite(qint32 accountId, qint32 organizationId, const QString& name)
{
    Account* invited = findAccount(accountId);
    if (invited == nullptr) {
        return false;
    }
    for (Membership& membership : invited->organizations) {
        if (membership.organizationId == organizationId) {
            membership.invited = !membership.registered;
            return membership.invited;
        }
    }
    invited->organizations.append(Membership{organizationId, name, false, true});
    return true;
}

bool AccountBook::leave(qint32 accountId, qint32 organizationId)
{
    Account* leaving = findAccount(accountId);
    if (leaving == nullptr) {
        return false;
    }
    for (Membership& membership : leaving->organizations) {
        if (membership.organizationId == organizationId && membership.registered) {
            membership.registered = false;
            membership.invited = false;
            return true;
        }
    }
    return false;
}

void AccountBook::removeAccount(qint32 id, quint64 askingKey)
{
    const auto removed = std::find_if(m_accounts.begin(), m_accounts.end(),
                                      [id](const Account& account) { return account.id == id; });
    if (removed == m_accounts.end()) {
        return;
    }
    m_accounts.erase(removed);
    m_twoStepRecovery.remove(id);
    m_oauthCodes.removeIf([id](const auto& pending) { return pending.value().accountId == id; });
    for (const quint64 key : keysOfAccount(id)) {
        if (key == askingKey) {
            m_bindings.remove(key);
            m_signedInAt.remove(key);
        } else {
            signOut(key);
        }
    }
}

bool AccountBook::twoStepAccepts(qint32 id, const QString& password) const
{
    const Account* owner = account(id);
    return owner != nullptr &&
           (owner->twoStepHash.isEmpty() || samePassword(password, owner->twoStepSalt, owner->twoStepHash));
}

const AccountBook::Account* AccountBook::accountByPhone(const QString& phone) const
{
    for (const Account& account : m_accounts) {
        if (!account.phone.isEmpty() && account.phone == phone) {
            return &account;
        }
    }
    return nullptr;
}

const AccountBook::Account* AccountBook::accountByEmail(const QString& email) const
{
    for (const Account& account : m_accounts) {
        if (!account.email.isEmpty() && account.email.compare(email, Qt::CaseInsensitive) == 0) {
            return &account;
        }
    }
    return nullptr;
}

tl::Ptr<tl::TL_account> AccountBook::accountObject(qint32 id) const
{
    const Account* source = account(id);
    if (source == nullptr) {
        return nullptr;
    }
    auto result = tl::Ptr<tl::TL_account>::create();
    result->id = source->id;
    result->phone = source->phone;
    result->email = source->email;
    for (const Membership& membership : source->organizations) {
        auto organization =
            m_organizations.describe(membership.organizationId, membership.name, membership.registered);
        if (!membership.registered && membership.invited) {
            organization->registrationState =
                tl::Ptr<tl::organization::TL_registrationStateRegistrationInvited>::create();
        }
        if (membership.registered) {
            result->joinedOrganizations.append(organization);
            if (m_memberRole) {
                auto context = tl::Ptr<tl::administration::TL_roleContextOrganization>::create();
                context->organizationId = membership.organizationId;
                auto role = tl::Ptr<tl::administration::TL_membership>::create();
                role->role = m_memberRole;
                role->context = context;
                result->roles.append(role);
            }
        } else {
            result->invitedOrganizations.append(organization);
        }
    }
    return result;
}

quint64 AccountBook::keyOf(const DevServer::Call& call) const
{
    return m_server->sessions().value(call.sessionId).keyId;
}

qint32 AccountBook::accountOf(const DevServer::Call& call) const
{
    const quint64 key = keyOf(call);
    return key != 0 ? m_bindings.value(key) : 0;
}

void AccountBook::bind(quint64 keyId, qint32 accountId)
{
    m_bindings.insert(keyId, accountId);
    m_signedInAt.insert(keyId, now());
}

QList<quint64> AccountBook::keysOfAccount(qint32 accountId) const
{
    QList<quint64> keys;
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it) {
        if (it.value() == accountId) {
            keys.append(it.key());
        }
    }
    std::sort(keys.begin(), keys.end(), [this](quint64 a, quint64 b) {
        return std::pair(m_signedInAt.value(a), a) < std::pair(m_signedInAt.value(b), b);
    });
    return keys;
}

void AccountBook::signOut(quint64 keyId)
{
    m_bindings.remove(keyId);
    m_signedInAt.remove(keyId);
    m_server->revokeKey(keyId);
}

void AccountBook::bindFirstAgreedKeyTo(qint32 accountId)
{
    connect(m_server, &DevServer::keyAgreed, this, [this, accountId](quint64 keyId) {
        if (account(accountId) != nullptr && keyOfAccount(accountId) == 0) {
            bind(keyId, accountId);
        }
    });
}

QString AccountBook::issueCaptchaToken()
{
    const QString token = QString::fromLatin1(randomBytesOf(24).toBase64(QByteArray::Base64UrlEncoding));
    m_captchaTokens.append(token);
    return token;
}

void AccountBook::expireCodes()
{
    for (auto* pending : {&m_phoneCodes, &m_signupCodes, &m_recoveryCodes}) {
        for (PendingCode& code : *pending) {
            code.expiresAt = 0;
        }
    }
}

bool AccountBook::approveQrSignIn(quint64 keyId, const QString& code, qint32 accountId)
{
    const auto it = m_qrCodes.constFind(code);
    if (code.isEmpty() || it == m_qrCodes.constEnd() || it.value() != keyId ||
        account(accountId) == nullptr) {
        return false;
    }
    m_qrCodes.erase(it);
    bind(keyId, accountId);
    return true;
}

QString AccountBook::issueOAuthCode(qint32 accountId, const QString& redirectUri)
{
    const QString code = QString::fromLatin1(randomBytesOf(24).toBase64(QByteArray::Base64UrlEncoding));
    m_oauthCodes.insert(code, {accountId, redirectUri});
    return code;
}

QString AccountBook::formatPhone(const QString& digits)
{
    return QStringLiteral("+") + digits;
}

QByteArray AccountBook::newSalt()
{
    return randomBytesOf(16);
}

QByteArray AccountBook::hashPassword(const QString& password, const QByteArray& salt)
{
    return hashOf(password, salt);
}

bool AccountBook::samePassword(const QString& password, const QByteArray& salt, const QByteArray& hash)
{
    return !hash.isEmpty() && sameBytes(hashOf(password, salt), hash);
}

QString AccountBook::newRecoveryCode(qint32 accountId, const QString& email)
{
    // Digits a 32-bit integer holds, without a leading zero.
    QString code = randomDigits(CodeLength);
    if (code.startsWith(QLatin1Char('0'))) {
        code[0] = QLatin1Char('1');
    }
    m_twoStepRecovery.insert(accountId, code);
    m_lastCodes.insert(email, code);
    emit codeSent(email, code);
    return code;
}

qint64 AccountBook::now() const
{
    return QDateTime::currentSecsSinceEpoch();
}

AccountBook::PendingCode AccountBook::newCode(const QString& destination)
{
    PendingCode pending;
    pending.code = randomDigits(CodeLength);
    pending.hash = QString::fromLatin1(randomBytesOf(12).toHex());
    pending.expiresAt = now() + CodeLifetimeSeconds;
    m_lastCodes.insert(destination, pending.code);
    emit codeSent(destination, pending.code);
    return pending;
}

DevServer::Reply AccountBook::checkCode(QHash<QString, PendingCode>& pending, const QString& destination,
                                        const QString* hash, const QString& code)
{
    const auto it = pending.find(destination);
    if (it == pending.end() || (hash != nullptr && it->hash != *hash) || it->expiresAt <= now()) {
        if (it != pending.end()) {
            pending.erase(it);
        }
        return fault<tl::TL_errorBadRequestCodeExpired>();
    }
    if (it->code != code) {
        if (++it->attempts >= MaxCodeAttempts) {
            pending.erase(it);
            auto error = tl::Ptr<tl::TL_errorBadRequestTooManyAttempts>::create();
            error->retryTimeout = RetryTimeoutSeconds;
            return DevServer::Reply::error(error);
        }
        return fault<tl::TL_errorBadRequestCodeInvalid>();
    }
    return {};
}

DevServer::Reply AccountBook::authorized(quint64 keyId, qint32 accountId)
{
    bind(keyId, accountId);
    auto authorization = tl::Ptr<tl::auth::TL_authorization>::create();
    authorization->expires = qint32(now() + AuthorizationSeconds);
    authorization->account = accountObject(accountId);
    return DevServer::Reply::result(authorization);
}

void AccountBook::install(FixtureTable* table)
{
    namespace auth = tl::auth;

    table->setHandler(auth::TLPCheckPhone::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<auth::TLPCheckPhone>(call);
        const QString phone = request.phoneNumber.toQString();
        if (!isPhone(phone)) {
            return fault<tl::TL_errorBadRequestPhoneNumberInvalid>();
        }
        auto answer = tl::Ptr<auth::TL_checkedPhone>::create();
        answer->phoneRegistered = accountByPhone(phone.mid(1)) != nullptr;
        answer->phoneInvited = false;
        return DevServer::Reply::result(answer);
    });

    table->setHandler(auth::TLPSendCode::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<auth::TLPSendCode>(call);
        const QString phone = request.phoneNumber.toQString();
        if (accountOf(call) != 0) {
            return fault<tl::TL_errorBadRequestAlreadyAuthorized>();
        }
        if (m_captchaRequired && !m_captchaTokens.removeOne(request.recaptchaToken.toQString())) {
            return fault<tl::TL_errorBadRequestInvalidReCaptchaToken>();
        }
        if (!isPhone(phone)) {
            return fault<tl::TL_errorBadRequestPhoneNumberInvalid>();
        }
        const QString digits = phone.mid(1);
        const bool registered = accountByPhone(digits) != nullptr;
        // A service message reaches only an account that exists.
        const int delivery = deliveryIndex(request.deliveryType.data());
        if (delivery < 0 || (delivery == 2 && !registered)) {
            return fault<tl::TL_errorBadRequestWrongDeliveryType>();
        }
        if (++m_codeRequests[digits] > MaxCodeRequests) {
            auto error = tl::Ptr<tl::TL_errorBadRequestTooManyAttempts>::create();
            error->retryTimeout = RetryTimeoutSeconds;
            return DevServer::Reply::error(error);
        }
        m_lastDeliveries.insert(digits, delivery);
        emit codeRequested(digits, delivery);
        const PendingCode pending = newCode(digits);
        m_phoneCodes.insert(digits, pending);
        auto answer = tl::Ptr<auth::TL_sentCode>::create();
        answer->phoneRegistered = registered;
        answer->phoneCodeHash = pending.hash;
        answer->retryTimeout = RetryTimeoutSeconds;
        answer->availableDeliveryTypes.append(tl::Ptr<auth::TL_authCodeDeliveryTypeSMS>::create());
        answer->availableDeliveryTypes.append(tl::Ptr<auth::TL_authCodeDeliveryTypePhoneCall>::create());
        if (registered) {
            answer->availableDeliveryTypes.append(tl::Ptr<auth::TL_authCodeDeliveryTypeQuenmark>::create());
        }
        return DevServer::Reply::result(answer);
    });

    table->setHandler(auth::TLPCancelCodeDelivery::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<auth::TLPCancelCodeDelivery>(call);
        const QString digits = request.phoneNumber.toQString().mid(1);
        const auto it = m_phoneCodes.constFind(digits);
        if (it != m_phoneCodes.constEnd() && it->hash == request.phoneCodeHash.toQString()) {
            m_phoneCodes.erase(it);
        }
        return done();
    });

    table->setHandler(auth::TLPAuthorizeAccount::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<auth::TLPAuthorizeAccount>(call);
        const quint64 key = keyOf(call);
        if (m_bindings.contains(key)) {
            return fault<tl::TL_errorBadRequestAlreadyAuthorized>();
        }
        const QString digits = request.phoneNumber.toQString().mid(1);
        const QString hash = request.phoneCodeHash.toQString();
        if (DevServer::Reply failed = checkCode(m_phoneCodes, digits, &hash, request.code.toQString());
            failed.object) {
            return failed;
        }
        const Account* existing = accountByPhone(digits);
        if (existing != nullptr && !existing->twoStepHash.isEmpty()) {
            // The code stays good while the password is asked for.
            if (!sameBytes(hashOf(request.password.toQString(), existing->twoStepSalt),
                           existing->twoStepHash)) {
                auto error = tl::Ptr<tl::TL_errorBadRequestPasswordInvalid>::create();
                error->hint = existing->twoStepHint;
                return DevServer::Reply::error(error);
            }
        }
        m_phoneCodes.remove(digits);
        m_codeRequests.remove(digits);
        const qint32 id =
            existing != nullptr ? existing->id : addAccount(digits, QString(), QString(), QString(), {});
        return authorized(key, id);
    });

    table->setHandler(auth::TLPSignInByEmail::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<auth::TLPSignInByEmail>(call);
        const quint64 key = keyOf(call);
        if (m_bindings.contains(key)) {
            return fault<tl::TL_errorBadRequestAlreadyAuthorized>();
        }
        const Account* existing = accountByEmail(request.email.toQString());
        if (existing == nullptr || existing->passwordHash.isEmpty() ||
            !sameBytes(hashOf(request.password.toQString(), existing->passwordSalt),
                       existing->passwordHash)) {
            return DevServer::Reply::error(tl::Ptr<tl::TL_errorBadRequestPasswordInvalid>::create());
        }
        return authorized(key, existing->id);
    });

    const auto requestEmailCode = [this](QHash<QString, PendingCode>& pending, const QString& email) {
        const QString destination = email.toLower();
        if (const auto it = pending.constFind(destination);
            it != pending.constEnd() && it->expiresAt > now()) {
            return fault<tl::TL_errorAlreadyProcessed>();
        }
        pending.insert(destination, newCode(destination));
        return done();
    };

    table->setHandler(
        auth::TLPRequestEmailConfirmation::TypeId, [this, requestEmailCode](const DevServer::Call& call) {
            const QString email = readRequest<auth::TLPRequestEmailConfirmation>(call).email.toQString();
            if (!email.contains(u'@')) {
                return fault<tl::TL_errorBadRequestEmailUnset>();
            }
            if (accountByEmail(email) != nullptr) {
                return fault<tl::TL_errorConflict>();
            }
            return requestEmailCode(m_signupCodes, email);
        });

    table->setHandler(
        auth::TLPRequestEmailPasswordRecovery::TypeId, [this, requestEmailCode](const DevServer::Call& call) {
            const QString email = readRequest<auth::TLPRequestEmailPasswordRecovery>(call).email.toQString();
            if (accountByEmail(email) == nullptr) {
                return fault<tl::TL_errorNotFound>();
            }
            return requestEmailCode(m_recoveryCodes, email);
        });

    table->setHandler(auth::TLPSignUpByEmail::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<auth::TLPSignUpByEmail>(call);
        const quint64 key = keyOf(call);
        if (m_bindings.contains(key)) {
            return fault<tl::TL_errorBadRequestAlreadyAuthorized>();
        }
        const QString email = request.email.toQString().toLower();
        if (DevServer::Reply failed = checkCode(m_signupCodes, email, nullptr, request.code.toQString());
            failed.object) {
            return failed;
        }
        m_signupCodes.remove(email);
        if (accountByEmail(email) != nullptr) {
            return fault<tl::TL_errorConflict>();
        }
        return authorized(key, addAccount(QString(), email, request.password.toQString(), QString(), {}));
    });

    table->setHandler(auth::TLPResetEmailPassword::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<auth::TLPResetEmailPassword>(call);
        const quint64 key = keyOf(call);
        if (m_bindings.contains(key)) {
            return fault<tl::TL_errorBadRequestAlreadyAuthorized>();
        }
        const QString email = request.email.toQString().toLower();
        if (DevServer::Reply failed = checkCode(m_recoveryCodes, email, nullptr, request.code.toQString());
            failed.object) {
            return failed;
        }
        m_recoveryCodes.remove(email);
        const Account* existing = accountByEmail(email);
        if (existing == nullptr) {
            return fault<tl::TL_errorNotFound>();
        }
        Account* changed = findAccount(existing->id);
        changed->passwordSalt = randomBytesOf(16);
        changed->passwordHash = hashOf(request.newPassword.toQString(), changed->passwordSalt);
        return authorized(key, changed->id);
    });

    // A key signed in already (the direct start) gets a code too: its first poll signs it in.
    table->setHandler(auth::TLPRequestAuthentication::TypeId, [this](const DevServer::Call& call) {
        const quint64 key = keyOf(call);
        const QString code = QString::fromLatin1(randomBytesOf(16).toHex());
        m_qrCodes.insert(code, key);
        auto answer = tl::Ptr<auth::TL_requestAuthenticationResponse>::create();
        answer->code = code;
        return DevServer::Reply::result(answer);
    });

    table->setHandler(auth::TLPGetCurrentAuthorization::TypeId, [this](const DevServer::Call& call) {
        const qint32 id = accountOf(call);
        return id != 0 ? authorized(keyOf(call), id) : unauthorized();
    });

    table->setHandler(auth::TLPAuthorizeByOAuth::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<auth::TLPAuthorizeByOAuth>(call);
        const quint64 key = keyOf(call);
        if (m_bindings.contains(key)) {
            return fault<tl::TL_errorBadRequestAlreadyAuthorized>();
        }
        const PendingOAuth pending = m_oauthCodes.take(request.code.toQString());
        if (pending.accountId == 0 || pending.redirectUri != request.redirectUri.toQString()) {
            auto error = tl::Ptr<tl::TL_errorUnauthorizedByOauth>::create();
            error->response = QStringLiteral("invalid_grant");
            return DevServer::Reply::error(error);
        }
        return authorized(key, pending.accountId);
    });

    table->setHandler(auth::TLPRegisterUser::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<auth::TLPRegisterUser>(call);
        Account* registering = findAccount(accountOf(call));
        if (registering == nullptr) {
            return unauthorized();
        }
        if (request.firstName.toQString().trimmed().isEmpty()) {
            return fault<tl::TL_errorBadRequestFirstNameInvalid>();
        }
        registering->firstName = request.firstName.toQString().trimmed();
        registering->lastName = request.lastName.toQString().trimmed();
        bool found = false;
        for (Membership& membership : registering->organizations) {
            if (membership.organizationId == request.organizationId) {
                membership.registered = true;
                found = true;
            }
        }
        if (!found) {
            const auto& open = m_organizations.open;
            const auto it = std::find_if(open.begin(), open.end(), [&](const auto& entry) {
                return entry->id == request.organizationId;
            });
            if (it == open.end()) {
                return fault<tl::TL_errorNotFound>();
            }
            registering->organizations.append(
                Membership{request.organizationId, (*it)->name.toQString(), true});
        }
        return authorized(keyOf(call), registering->id);
    });

    table->setHandler(tl::invites::TLPDeclineInvitation::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::invites::TLPDeclineInvitation>(call);
        Account* declining = findAccount(accountOf(call));
        if (declining == nullptr) {
            return unauthorized();
        }
        const auto invitation = std::find_if(declining->organizations.begin(), declining->organizations.end(),
                                             [&](const Membership& membership) {
                                                 return membership.organizationId == request.organizationId &&
                                                        membership.invited && !membership.registered;
                                             });
        if (invitation == declining->organizations.end()) {
            return fault<tl::TL_errorNotFound>();
        }
        declining->organizations.erase(invitation);
        return done();
    });

    table->setHandler(tl::account::TLPGetCurrentAccount::TypeId, [this](const DevServer::Call& call) {
        const qint32 id = accountOf(call);
        return id != 0 ? DevServer::Reply::result(accountObject(id)) : unauthorized();
    });

    table->setHandler(auth::TLPLogOut::TypeId, [this](const DevServer::Call& call) {
        if (accountOf(call) == 0) {
            return unauthorized();
        }
        m_bindings.remove(keyOf(call));
        return DevServer::Reply::result(tl::Ptr<auth::TL_logoutResponse>::create());
    });
}

} // namespace cvd::devserver
