/*
 * Lets one object stand in for an anonymous chat member wherever the program expects a sender, an
 * avatar source, a call party or the owner of a business profile. Code that holds only a CVSender
 * gets back to the concrete type through asAnonymousUser().
 */
#pragma once

#include "base/objects/avatarowner.h"
#include "base/objects/calleruser.h"
#include "base/objects/cvbusinessprofileowner.h"
#include "base/objects/cvmodelobject.h"
#include "base/objects/cvsender.h"
#include "tl/core/tlptr.h"

namespace tl::anonymous {
class TLAnonymousUser;
}

namespace cvd::base::anonymous {

// An anonymous identity inside anonymous chats; a sender and a call party, but no peer.
class CVAnonymousUser final : public CVModelObject,
                              public CVSender,
                              public AvatarOwner,
                              public CallerUser,
                              public CVBusinessProfileOwner
{
public:
    CVAnonymousUser(ContextModel* model, qint64 id);

    // CVSender
    CVPeerData* asPeer() override { return nullptr; }
    CVAnonymousUser* asAnonymousUser() override { return this; }
    AvatarProvider* avatarProvider() override { return this; }
    qint64 id() const override { return m_id; }
    QString displayName() const override { return m_name; }

    // CallerUser
    CallParticipantId participantId() const override;

    void update(const tl::Ptr<tl::anonymous::TLAnonymousUser>& user);
    void setName(const QString& name);
    bool isSelf() const { return m_isSelf; }
    // The own user's follows the signed-in account.
    qint32 accountType() const;

private:
    qint64 m_id;
    // displayName() returns this text as it is, with no fallback for an empty one.
    QString m_name;
    bool m_isSelf = false;
    // Not the whole answer of accountType(), which follows the signed-in account for the own user.
    qint32 m_accountType = 0;
};

} // namespace cvd::base::anonymous
