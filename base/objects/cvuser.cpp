/*
 * Derives a user's name, status line, initials and schema forms from its flags, names and extended
 * info. The extended info holds bot details or user details, one at a time, and holding bot
 * details is what makes isBot true, so replacing it switches the rules for name, initials and
 * status together. No setter here calls queueUpdate, so reporting a change is left to the caller.
 */
#include "base/objects/cvuser.h"

#include "base/context/contextmodel.h"
#include "base/objects/cvbotinfo.h"
#include "base/objects/cvuserinfo.h"
#include "base/objects/ownaccounttype.h"
#include "base/objects/peerlinks.h"
#include "core/clock.h"
#include "tl/generated/alias.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {
constexpr qint64 LastSeenRefreshMs = 15000;
} // namespace

CVUser::CVUser(ContextModel* model, const PeerId& peerId)
    : CVPeerData(model, peerId)
    , CVBusinessProfileOwner(model)
{
    // No names or bot info are set yet, so the avatar text starts as "--".
    updateInitials();
}

// Defined here because the unique_ptr needs the complete extended info type to delete it.
CVUser::~CVUser() = default;

const CVBotInfo* CVUser::botInfo() const
{
    return m_extendedInfo ? m_extendedInfo->asBotInfo() : nullptr;
}

CVBotInfo* CVUser::botInfo()
{
    return m_extendedInfo ? m_extendedInfo->asBotInfo() : nullptr;
}

const CVUserInfo* CVUser::userInfo() const
{
    return m_extendedInfo ? m_extendedInfo->asUserInfo() : nullptr;
}

bool CVUser::canCall() const
{
    return !isSystem() && !isBot() && !isSelf() && !isEmpty() && !isBlocked();
}

QString CVUser::displayName() const
{
    // First and last name are ignored for a bot; its alias alone names it.
    if (isBot()) {
        return alias().isEmpty() ? QStringLiteral("Unknown") : alias();
    }
    if (!m_firstName.isEmpty() && !m_lastName.isEmpty()) {
        return QStringLiteral("%0 %1").arg(m_firstName, m_lastName);
    }
    if (!m_firstName.isEmpty()) {
        return m_firstName;
    }
    if (!m_lastName.isEmpty()) {
        return m_lastName;
    }
    // The phone is the last resort and may be empty too, so the result can be an empty string.
    return alias().isEmpty() ? m_phone : alias();
}

bool CVUser::isReadOnly() const
{
    const CVBotInfo* bot = botInfo();
    // A bot stays read-only until it is started; for other users the null bot info skips that
    // test.
    return isSelf() || isEmpty() || isBlocked() || (bot != nullptr && !bot->isStarted());
}

PeerStatusLine CVUser::statusText() const
{
    return statusText(Clock::instance().serverNow());
}

PeerStatusLine CVUser::statusText(qint32 now) const
{
    // The first match wins, so the order matters: a blocked bot reads "Blocked", not "bot".
    if (isEmpty()) {
        return {tr("Deleted"), PeerStatusLine::red(), 0};
    }
    if (isBlocked()) {
        return {tr("Blocked"), PeerStatusLine::red(), 0};
    }
    if (isBot()) {
        return {tr("bot"), PeerStatusLine::grey(), 0};
    }
    if (isSystem()) {
        return {tr("service notifications"), PeerStatusLine::grey(), 0};
    }
    if (m_presence.state(now) == UserPresence::Online) {
        return {tr("Online"), PeerStatusLine::green(), m_presence.onlineRefreshMs(now)};
    }
    // This text depends on the current time, so it carries a refresh interval, whereas the fixed
    // texts above carry 0.
    return {m_presence.text(now), PeerStatusLine::grey(), LastSeenRefreshMs};
}

tl::Ptr<tl::TLPeer> CVUser::tlPeer() const
{
    auto peer = tl::Ptr<tl::TL_peerUser>::create();
    peer->userId = qint32(peerId().id);
    return peer;
}

QString CVUser::publicLink() const
{
    return alias().isEmpty() ? QString() : makePeerLink(quint32(organizationId()), alias());
}

void CVUser::updateInitials()
{
    if (isBot()) {
        // The alias "helper" gives "HB"; without an alias a plain "B" remains.
        setAvatarText(alias().isEmpty() ? QStringLiteral("B") : alias().left(1).toUpper() + QLatin1Char('B'));
        return;
    }
    // Ann Lee gives "AL", and a user with one name gets a single letter.
    const QString initials = m_firstName.left(1).toUpper() + m_lastName.left(1).toUpper();
    setAvatarText(initials.isEmpty() ? QStringLiteral("--") : initials);
}

tl::Ptr<tl::alias::TLAliasType> CVUser::aliasType() const
{
    return tl::Ptr<tl::alias::TL_aliasTypeUser>::create();
}

void CVUser::setFirstName(const QString& name)
{
    if (name == m_firstName) {
        return;
    }
    m_firstName = name;
    updateInitials();
}

void CVUser::setLastName(const QString& name)
{
    if (name == m_lastName) {
        return;
    }
    m_lastName = name;
    updateInitials();
}

void CVUser::setPhone(const QString& phone)
{
    m_phone = phone;
    // Plus signs are removed wherever they stand: "+4930" is stored as "4930".
    m_phone.remove(QLatin1Char('+'));
}

void CVUser::setBotInfo(const CVBotInfo& info)
{
    // Stores a copy and deletes the previous info, user details included.
    m_extendedInfo = std::make_unique<CVBotInfo>(info);
    // A bot's initials follow other rules.
    updateInitials();
}

void CVUser::setUserInfo(const CVUserInfo& info)
{
    m_extendedInfo = std::make_unique<CVUserInfo>(info);
    if (isSelf()) {
        m_firstName = info.realFirstName();
        m_lastName = info.realLastName();
    }
}

void CVUser::clearExtendedInfo()
{
    m_extendedInfo.reset();
    // Without bot info the initials come from the names again.
    updateInitials();
}

tl::Ptr<tl::TLInputUser> CVUser::inputUser() const
{
    // The signed-in user is addressed without an id or access hash.
    if (isSelf()) {
        return tl::Ptr<tl::TL_inputUserSelf>::create();
    }
    auto input = tl::Ptr<tl::TL_inputUser>::create();
    input->userId = qint32(peerId().id);
    input->accessHash = m_accessHash;
    return input;
}

qint32 CVUser::accountType() const
{
    return isSelf() ? ownAccountType(m_accountType) : m_accountType;
}

} // namespace cvd::base
