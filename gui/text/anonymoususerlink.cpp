#include "gui/text/anonymoususerlink.h"

#include "base/objects/cvanonymoususer.h"
#include "gui/text/linkactions.h"

namespace cvd::base {

namespace {
constexpr qint32 BusinessAccount = 1;
} // namespace

void AnonymousUserLink::onClick()
{
    LinkActions* actions = LinkActions::current();
    if (actions != nullptr && m_user->accountType() == BusinessAccount) {
        actions->showAnonymousBusinessProfile(m_user);
    }
}

bool AnonymousUserLink::equals(const Link* other) const
{
    const auto* link = dynamic_cast<const AnonymousUserLink*>(other);
    return link != nullptr && link->m_user == m_user;
}

} // namespace cvd::base
