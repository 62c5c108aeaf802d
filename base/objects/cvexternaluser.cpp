/*
 * Models a chat partner addressed by e-mail. The address sent to the service is derived from the
 * peer id, while the separately set e-mail and name serve for display and for the avatar's
 * initials, which are rebuilt when either changes.
 */
#include "base/objects/cvexternaluser.h"

#include "tl/generated/tl.h"

namespace cvd::base {

CVExternalUser::CVExternalUser(ContextModel* model, const PeerId& peerId)
    : CVPeerData(model, peerId)
{
    auto input = tl::Ptr<tl::TL_inputPeerEmail>::create();
    input->userId = PeerId::emailAddress(peerId);
    setInputPeer(input);
    // Name and e-mail are still empty here, so the avatar starts as "--".
    updateInitials();
}

tl::Ptr<tl::TLPeer> CVExternalUser::tlPeer() const
{
    auto peer = tl::Ptr<tl::TL_peerEmail>::create();
    peer->id = PeerId::emailAddress(peerId());
    return peer;
}

// Takes the first letters of the first and last words: "Anna Maria Smith" gives "AS". A leading or
// trailing space leaves one end empty, so "Anna " gives "A". split() returns one empty part for an
// empty name, so first() and last() are valid.
void CVExternalUser::updateInitials()
{
    const QStringList parts = m_name.split(QLatin1Char(' '));
    const QString first = parts.first();
    const QString last = parts.last();
    QString initials;
    if (!first.isEmpty() && !last.isEmpty()) {
        initials = first.left(1).toUpper() + last.left(1).toUpper();
    } else if (!first.isEmpty()) {
        initials = first.left(1).toUpper();
    } else if (!last.isEmpty()) {
        initials = last.left(1).toUpper();
    } else {
        initials = m_email.isEmpty() ? QStringLiteral("--") : m_email.left(1).toUpper();
    }
    setAvatarText(initials);
}

void CVExternalUser::setEmail(const QString& email)
{
    if (email == m_email) {
        return;
    }
    m_email = email;
    // The initials depend on the e-mail while the name is empty.
    updateInitials();
}

void CVExternalUser::setName(const QString& name)
{
    if (name == m_name) {
        return;
    }
    m_name = name;
    updateInitials();
}

} // namespace cvd::base
