/*
 * Combines the peer, sender, alias, caller and business profile roles in one object, so the role
 * accessors simply return this. State bits live in m_flags, while being a bot follows from the
 * kind of extended info held. The inline setters just store their value; the ones for names, bot
 * info and user info are defined elsewhere because they do further work.
 */
#pragma once

#include "base/objects/aliasowner.h"
#include "base/objects/calleruser.h"
#include "base/objects/cvbusinessprofileowner.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvsender.h"
#include "base/objects/userpresence.h"
#include "tl/core/tlptr.h"

#include <memory>

namespace tl {
class TLInputUser;
}

namespace cvd::base {

class CVBotInfo;
class CVUserExtendedInfo;
class CVUserInfo;

// A person, a bot, a system account or the signed-in user.
class CVUser final : public CVPeerData,
                     public CVSender,
                     public AliasOwner,
                     public CallerUser,
                     public CVBusinessProfileOwner
{
    // Sets "CVUser" as the context under which tr() looks up the status texts.
    Q_DECLARE_TR_FUNCTIONS(CVUser)

public:
    // Each value is a single bit, so the states combine freely in the 16-bit m_flags; a new one
    // must use a free bit.
    enum Flag : quint16
    {
        Self = 0x1,
        MyContact = 0x2,
        System = 0x8,
        Empty = 0x100,
        Deactivated = 0x200,
        Blocked = 0x400,
        HasConversation = 0x800,
        PublicContact = 0x1000,
    };

    CVUser(ContextModel* model, const PeerId& peerId);
    ~CVUser() override;

    quint8 kind() const override { return PeerId::User; }
    const CVUser* asUser() const override { return this; }
    CVUser* asUser() override { return this; }
    CVSender* asSender() override { return this; }
    bool canCall() const override;
    // There is no bot flag. Bot info alone decides this, so setUserInfo and clearExtendedInfo both
    // turn a bot back into an ordinary user.
    bool isBot() const override { return botInfo() != nullptr; }
    QString displayName() const override;
    bool isReadOnly() const override;
    PeerStatusLine statusText() const override;
    // Takes the time from the caller so that the online test, the text and the refresh interval
    // refer to the same moment.
    PeerStatusLine statusText(qint32 now) const;
    tl::Ptr<tl::TLPeer> tlPeer() const override;
    QString publicLink() const override;
    void updateInitials() override;

    // CVSender
    CVPeerData* asPeer() override { return this; }
    AvatarProvider* avatarProvider() override { return this; }
    qint64 id() const override { return peerId().id; }

    // AliasOwner
    void onAliasChanged() override { updateInitials(); }
    tl::Ptr<tl::alias::TLAliasType> aliasType() const override;

    // CallerUser
    CallParticipantId participantId() const override { return CallParticipantId::forUser(peerId().id); }

    const QString& firstName() const { return m_firstName; }
    const QString& lastName() const { return m_lastName; }
    const QString& phone() const { return m_phone; }
    const QString& email() const { return m_email; }
    qint64 accessHash() const { return m_accessHash; }
    const UserPresence& presence() const { return m_presence; }
    // Null when there is no extended info or it is of the other kind. The pointer lasts until the
    // next setBotInfo, setUserInfo or clearExtendedInfo, since each of them deletes the object.
    const CVBotInfo* botInfo() const;
    CVBotInfo* botInfo();
    const CVUserInfo* userInfo() const;
    // The own user's follows the signed-in account.
    qint32 accountType() const;

    bool isSelf() const { return m_flags & Self; }
    bool isSystem() const { return m_flags & System; }
    bool isEmpty() const { return m_flags & Empty; }
    bool isDeactivated() const { return m_flags & Deactivated; }
    bool isBlocked() const { return m_flags & Blocked; }
    // The user closed the offer to report the chat as spam.
    bool isSpamBarDismissed() const { return m_spamBarDismissed; }
    void setSpamBarDismissed(bool dismissed) { m_spamBarDismissed = dismissed; }
    bool hasConversation() const { return m_flags & HasConversation; }
    bool isMyContact() const { return m_flags & MyContact; }
    bool isPublicContact() const { return m_flags & PublicContact; }
    // A public contact does not count even with MyContact set: flags 0x2 give true, 0x1002 give
    // false.
    bool isContact() const { return (m_flags & MyContact) && !(m_flags & PublicContact); }
    // Being a contact is not enough; there must be a phone or an e-mail to pass on.
    bool canShareContact() const { return isContact() && (!m_phone.isEmpty() || !m_email.isEmpty()); }
    bool canBeBlocked() const { return !isSelf() && !isSystem() && !isBot(); }
    // Looks at the presence alone, while statusText puts the empty, blocked, bot and system states
    // first.
    bool isOnline() const { return m_presence.state() == UserPresence::Online; }

    void setFirstName(const QString& name);
    void setLastName(const QString& name);
    void setPhone(const QString& phone);
    void setEmail(const QString& email) { m_email = email; }
    void setAccessHash(qint64 hash) { m_accessHash = hash; }
    void setAccountType(qint32 type) { m_accountType = type; }
    void setSelf(bool on) { setFlag(Self, on); }
    void setMyContact(bool on) { setFlag(MyContact, on); }
    void setSystem(bool on) { setFlag(System, on); }
    void setEmpty(bool on) { setFlag(Empty, on); }
    void setDeactivated(bool on) { setFlag(Deactivated, on); }
    void setBlocked(bool on) { setFlag(Blocked, on); }
    void setHasConversation(bool on) { setFlag(HasConversation, on); }
    void setPublicContact(bool on) { setFlag(PublicContact, on); }
    void setStatusTime(qint32 time) { m_presence.setStatusTime(time); }
    void setBotInfo(const CVBotInfo& info);
    // For the signed-in user the real names also replace first and last name.
    void setUserInfo(const CVUserInfo& info);
    void clearExtendedInfo();

    tl::Ptr<tl::TLInputUser> inputUser() const;

private:
    // Changes one bit and leaves the rest: with flags 0x402, switching Blocked off leaves 0x2.
    void setFlag(Flag flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~quint16(flag)); }

    QString m_firstName;
    QString m_lastName;
    // Held without plus signs, which setPhone strips.
    QString m_phone;
    QString m_email;
    quint16 m_flags = 0;
    bool m_spamBarDismissed = false;
    // Sent together with the id by inputUser, except for the signed-in user.
    qint64 m_accessHash = 0;
    UserPresence m_presence;
    // Owns either a CVBotInfo or a CVUserInfo, or is null; storing one kind discards the other.
    std::unique_ptr<CVUserExtendedInfo> m_extendedInfo;
    // The value as it was set; accountType passes it through ownAccountType for the signed-in
    // user.
    qint32 m_accountType = 0;
};

} // namespace cvd::base
