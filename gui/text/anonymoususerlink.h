#pragma once

#include "gui/text/link.h"

namespace cvd::base {

namespace anonymous {
class CVAnonymousUser;
}

// The sender of a message who is a business's anonymous user; a click shows the business profile.
class AnonymousUserLink : public Link
{
public:
    explicit AnonymousUserLink(anonymous::CVAnonymousUser* user)
        : m_user(user)
    {}

    LinkKind kind() const override { return LinkKind::AnonymousUser; }
    void onClick() override;
    bool equals(const Link* other) const override;

private:
    anonymous::CVAnonymousUser* m_user;
};

} // namespace cvd::base
