/*
 * Handles the two-step password of an account, its hint and recovery address, and the change of
 * the separate e-mail password. An empty twoStepHash is the one sign that the protection is off,
 * and the handlers test it to choose their answers. Passwords are set and cleared through
 * applyTwoStep, so salt, hash and hint change together. Recovery takes two requests: the first has
 * a code made for the recovery address, the second trades that code for turning the protection
 * off.
 */
#include "devserver/accounts/accountbook.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/account.h"
#include "tl/generated/auth.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

namespace {

// The shortest e-mail password the server takes, as its configuration tells the client.
constexpr int MinPasswordLength = 6;

// "a***@example.org": the first letter and the domain.
QString obfuscated(const QString& email)
{
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    // Covers both a missing '@' and one in first place, where there is no letter to keep; such
    // text, the empty one included, comes back unchanged.
    if (at <= 0) {
        return email;
    }
    return email.left(1) + QStringLiteral("***") + email.mid(at);
}

// QChar::isSpace goes by Unicode, so tabs, line breaks and the no-break space count as well as the
// plain space.
bool hasWhiteSpace(const QString& text)
{
    for (const QChar c : text) {
        if (c.isSpace()) {
            return true;
        }
    }
    return false;
}

} // namespace

// Sets the password without asking for the current one, and does nothing for an unknown id. A
// recovery address already there stays, unless the password is empty.
void AccountBook::setTwoStepPassword(qint32 id, const QString& password, const QString& hint)
{
    if (Account* owner = findAccount(id)) {
        applyTwoStep(*owner, password, hint);
    }
}

void AccountBook::applyTwoStep(Account& owner, const QString& password, const QString& hint)
{
    // The recovery address goes with the password, so an account without the protection keeps no
    // address to recover it by.
    if (password.isEmpty()) {
        owner.twoStepSalt.clear();
        owner.twoStepHash.clear();
        owner.twoStepHint.clear();
        owner.recoveryEmail.clear();
        return;
    }
    // The hash is made with the new salt, so the salt must be set first. The hint is replaced even
    // by an empty one, while the recovery address is left alone.
    owner.twoStepSalt = newSalt();
    owner.twoStepHash = hashPassword(password, owner.twoStepSalt);
    owner.twoStepHint = hint;
}

void AccountBook::installTwoStep(FixtureTable* table)
{
    namespace tla = tl::account;

    // Captures nothing, so the handlers can hold copies that outlast this function.
    const auto wrongPassword = [](const Account& owner) {
        auto error = tl::Ptr<tl::TL_errorBadRequestPasswordInvalid>::create();
        error->hint = owner.twoStepHint;
        return DevServer::Reply::error(error);
    };

    table->setHandler(tla::TLPGetTwoAuthPasswordSettings::TypeId, [this](const DevServer::Call& call) {
        const Account* owner = account(accountOf(call));
        if (owner == nullptr) {
            return fault<tl::TL_errorUnauthorizedAccount>();
        }
        if (owner->twoStepHash.isEmpty()) {
            return DevServer::Reply::result(tl::Ptr<tla::TL_twoAuthPasswordSettingsEmpty>::create());
        }
        auto settings = tl::Ptr<tla::TL_twoAuthPasswordSettings>::create();
        settings->obfuscatedEmail = obfuscated(owner->recoveryEmail);
        // An address counts as confirmed as soon as it is there; no separate confirmation is kept.
        settings->flagConfirmed = !owner->recoveryEmail.isEmpty();
        settings->hint = owner->twoStepHint;
        return DevServer::Reply::result(settings);
    });

    table->setHandler(tla::TLPVerifyTwoAuthPassword::TypeId, [this](const DevServer::Call& call) {
        const Account* owner = account(accountOf(call));
        if (owner == nullptr) {
            return fault<tl::TL_errorUnauthorizedAccount>();
        }
        if (owner->twoStepHash.isEmpty()) {
            return fault<tl::TL_errorBadRequestPasswordUnset>();
        }
        const auto request = readRequest<tla::TLPVerifyTwoAuthPassword>(call);
        auto answer = tl::Ptr<tla::TL_verifyTwoAuthPasswordResponse>::create();
        // A wrong password is a normal answer with isValid false, not an error as in the requests
        // that change something.
        answer->isValid = samePassword(request.password.toQString(), owner->twoStepSalt, owner->twoStepHash);
        return DevServer::Reply::result(answer);
    });

    table->setHandler(tla::TLPSetNewTwoAuthPasswordWithEmail::TypeId, [this](const DevServer::Call& call) {
        Account* owner = findAccount(accountOf(call));
        if (owner == nullptr) {
            return fault<tl::TL_errorUnauthorizedAccount>();
        }
        const auto request = readRequest<tla::TLPSetNewTwoAuthPasswordWithEmail>(call);
        const QString email = request.email.toQString();
        // Only a first password is set here. An account that has one must go through the update
        // request, which asks for the current password.
        if (!owner->twoStepHash.isEmpty()) {
            return fault<tl::TL_errorBadRequest>();
        }
        // applyTwoStep takes an empty password as turning the protection off, and the address
        // stored after it would then belong to an account without a password.
        if (request.password.toQString().isEmpty()) {
            return fault<tl::TL_errorBadRequestInvalidPasswordLength>();
        }
        if (!email.contains(QLatin1Char('@'))) {
            return fault<tl::TL_errorBadRequestWrongEmail>();
        }
        applyTwoStep(*owner, request.password.toQString(), request.hint.toQString());
        // Stored after applyTwoStep, and only once the password and the address have both passed
        // their checks.
        owner->recoveryEmail = email;
        return done();
    });

    // An empty new password turns the protection off.
    table->setHandler(
        tla::TLPUpdateTwoAuthPassword::TypeId, [this, wrongPassword](const DevServer::Call& call) {
            Account* owner = findAccount(accountOf(call));
            if (owner == nullptr) {
                return fault<tl::TL_errorUnauthorizedAccount>();
            }
            if (owner->twoStepHash.isEmpty()) {
                return fault<tl::TL_errorBadRequestPasswordUnset>();
            }
            const auto request = readRequest<tla::TLPUpdateTwoAuthPassword>(call);
            if (!samePassword(request.currentPassword.toQString(), owner->twoStepSalt, owner->twoStepHash)) {
                return wrongPassword(*owner);
            }
            // The hint from the request replaces the old one, so a client that wants to keep the
            // hint must send it again.
            applyTwoStep(*owner, request.newPassword.toQString(), request.hint.toQString());
            return done();
        });

    table->setHandler(tla::TLPUpdateTwoAuthPasswordRecoveryEmail::TypeId, [this, wrongPassword](
                                                                              const DevServer::Call& call) {
        Account* owner = findAccount(accountOf(call));
        if (owner == nullptr) {
            return fault<tl::TL_errorUnauthorizedAccount>();
        }
        const auto request = readRequest<tla::TLPUpdateTwoAuthPasswordRecoveryEmail>(call);
        if (!samePassword(request.currentPassword.toQString(), owner->twoStepSalt, owner->twoStepHash)) {
            return wrongPassword(*owner);
        }
        // Checked after the password, so a caller with the wrong password hears of that first. The
        // address needs only to contain an '@'.
        if (!request.email.toQString().contains(QLatin1Char('@'))) {
            return fault<tl::TL_errorBadRequestWrongEmail>();
        }
        owner->recoveryEmail = request.email.toQString();
        return done();
    });

    // The code goes to the recovery address: announced by codeSent, as every code.
    table->setHandler(tla::TLPRequestTwoAuthPasswordRecovery::TypeId, [this](const DevServer::Call& call) {
        const Account* owner = account(accountOf(call));
        if (owner == nullptr) {
            return fault<tl::TL_errorUnauthorizedAccount>();
        }
        if (owner->twoStepHash.isEmpty()) {
            return fault<tl::TL_errorBadRequestPasswordUnset>();
        }
        // The code has nowhere to go without an address, and the client is told so by an error of
        // its own.
        if (owner->recoveryEmail.isEmpty()) {
            return fault<tl::TL_errorBadRequestEmailUnset>();
        }
        newRecoveryCode(owner->id, owner->recoveryEmail);
        return done();
    });

    table->setHandler(tla::TLPResetTwoAuthPassword::TypeId, [this](const DevServer::Call& call) {
        Account* owner = findAccount(accountOf(call));
        if (owner == nullptr) {
            return fault<tl::TL_errorUnauthorizedAccount>();
        }
        const QString expected = m_twoStepRecovery.value(owner->id);
        const auto request = readRequest<tla::TLPResetTwoAuthPassword>(call);
        // The empty check refuses a reset when no code is waiting. The request carries the code as
        // a number and the kept one is text, so they are compared as decimal text without leading
        // zeros: 12345 matches "12345" but not "012345".
        if (expected.isEmpty() || QString::number(qint32(request.code)) != expected) {
            return fault<tl::TL_errorBadRequestCodeInvalid>();
        }
        // The code works once. A wrong guess returns earlier and leaves it waiting.
        m_twoStepRecovery.remove(owner->id);
        // A reset sets no new password: it clears the old one with its hint and recovery address,
        // and the account may then set up the protection afresh.
        applyTwoStep(*owner, QString(), QString());
        return done();
    });

    table->setHandler(tl::auth::TLPChangeEmailPassword::TypeId, [this](const DevServer::Call& call) {
        Account* owner = findAccount(accountOf(call));
        if (owner == nullptr) {
            return fault<tl::TL_errorUnauthorizedAccount>();
        }
        const auto request = readRequest<tl::auth::TLPChangeEmailPassword>(call);
        // This is the e-mail password, with its own salt and hash; the two-step password is
        // neither asked for nor changed. The error carries no hint.
        if (!samePassword(request.currentPassword.toQString(), owner->passwordSalt, owner->passwordHash)) {
            return fault<tl::TL_errorBadRequestPasswordInvalid>();
        }
        const QString next = request.newPassword.toQString();
        // White space is refused with the same error as a short password: "abcde" fails with 5
        // characters, "abc def" fails for its space, and "abcdef" passes.
        if (next.size() < MinPasswordLength || hasWhiteSpace(next)) {
            return fault<tl::TL_errorBadRequestInvalidPasswordLength>();
        }
        // A fresh salt for each change gives a different hash even when the same password is
        // chosen again.
        owner->passwordSalt = newSalt();
        owner->passwordHash = hashPassword(next, owner->passwordSalt);
        return done();
    });
}

} // namespace cvd::devserver
