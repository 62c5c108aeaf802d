/*
 * Holds an anonymous identity with its name, avatar and account type. update fills it from one of
 * four TL forms, two of which mark it as the user's own; that mark then decides the participant id
 * and how the account type is read.
 */
#include "base/objects/cvanonymoususer.h"

#include "base/objects/ownaccounttype.h"
#include "core/applog.h"
#include "tl/generated/anonymous.h"

namespace cvd::base::anonymous {

CVAnonymousUser::CVAnonymousUser(ContextModel* model, qint64 id)
    : CVModelObject(model)
    , CVBusinessProfileOwner(model)
    , m_id(id)
{
    // Derived from the id, so the same user keeps the same colour, used for both placeholder
    // colours.
    const int color = avatarColorIndex(id, true);
    setPlaceholderColors(color, color);
    setName(QString());
}

CallParticipantId CVAnonymousUser::participantId() const
{
    // The self kind lets a call participant know itself without asking the model.
    return {m_isSelf ? CallParticipantId::AnonymousSelf : CallParticipantId::Anonymous, m_id};
}

void CVAnonymousUser::update(const tl::Ptr<tl::anonymous::TLAnonymousUser>& user)
{
    if (const auto* other = user ? user->asAnonymousUser() : nullptr) {
        setName(other->name.toQString());
        m_accountType = other->accountType && other->accountType->asAccountTypeBusiness() ? 1 : 0;
    } else if (user && user->asAnonymousUserEmpty()) {
        setName(QString());
    } else if (const auto* self = user ? user->asAnonymousUserSelf() : nullptr) {
        setName(self->name.toQString());
        // Nothing in update takes this mark back, not even a later form for another user.
        m_isSelf = true;
    } else if (user && user->asAnonymousUserSelfEmpty()) {
        setName(QString());
        m_isSelf = true;
    } else {
        log(nullptr, LogLevel::Error, 0, "CVAnonymousUser::update() unknown type id");
    }
}

void CVAnonymousUser::setName(const QString& name)
{
    m_name = name;
    // The avatar follows the name, so names have to be set through here: "anna" gives "A", no name
    // gives "?".
    setAvatarText(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());
}

qint32 CVAnonymousUser::accountType() const
{
    return m_isSelf ? ownAccountType(m_accountType) : m_accountType;
}

} // namespace cvd::base::anonymous
