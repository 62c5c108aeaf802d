/*
 * Joins two roles in one object, a peer of a conversation and the sender of a message, for
 * somebody known by e-mail. Name and e-mail are changed through setters that also rebuild the
 * avatar text.
 */
#pragma once

#include "base/objects/cvpeerdata.h"
#include "base/objects/cvsender.h"
#include "tl/core/tlptr.h"

namespace cvd::base {

// A person outside the service, reached by e-mail.
class CVExternalUser final : public CVPeerData, public CVSender
{
public:
    CVExternalUser(ContextModel* model, const PeerId& peerId);

    quint8 kind() const override { return PeerId::ExternalUser; }
    const CVExternalUser* asExternalUser() const override { return this; }
    CVExternalUser* asExternalUser() override { return this; }
    CVSender* asSender() override { return this; }
    // The e-mail stands in until a name is set; with neither, the result is empty.
    QString displayName() const override { return m_name.isEmpty() ? m_email : m_name; }
    bool isReadOnly() const override { return false; }
    // The status line carries the e-mail, so it stays visible once a name has replaced it in
    // displayName().
    PeerStatusLine statusText() const override { return {m_email, PeerStatusLine::grey(), 0}; }
    tl::Ptr<tl::TLPeer> tlPeer() const override;
    void updateInitials() override;

    // CVSender
    CVPeerData* asPeer() override { return this; }
    AvatarProvider* avatarProvider() override { return this; }
    // The sender's id is the one inside the peer id, so both roles give the same number.
    qint64 id() const override { return peerId().id; }

    const QString& email() const { return m_email; }
    void setEmail(const QString& email);
    const QString& name() const { return m_name; }
    void setName(const QString& name);

private:
    QString m_email;
    QString m_name;
};

} // namespace cvd::base
