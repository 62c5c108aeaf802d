#pragma once

#include "gui/text/link.h"

#include <QString>

namespace cvd::base {

class Context;

// A shared contact: a click opens the user's profile when the context knows the user (the shared
// phone and e-mail stay the link's), otherwise copies the phone number or the e-mail address.
class SharedContactLink : public Link
{
public:
    SharedContactLink(Context* context, quint64 userId, const QString& phone, const QString& email)
        : m_context(context)
        , m_userId(userId)
        , m_phone(phone)
        , m_email(email)
    {}

    LinkKind kind() const override { return LinkKind::SharedContact; }
    void onClick() override;
    bool equals(const Link* other) const override;

private:
    Context* m_context;
    quint64 m_userId;
    QString m_phone;
    QString m_email;
};

} // namespace cvd::base
