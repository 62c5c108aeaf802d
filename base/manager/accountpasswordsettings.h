#pragma once

#include <QString>

namespace cvd::base {

// The two-step password settings as the server gives them: the hint and the masked recovery
// e-mail with whether it is confirmed.
class AccountPasswordSettings
{
public:
    AccountPasswordSettings(QString hint, QString obfuscatedEmail, bool emailConfirmed)
        : m_hint(std::move(hint))
        , m_obfuscatedEmail(std::move(obfuscatedEmail))
        , m_emailConfirmed(emailConfirmed)
    {}

    const QString& hint() const { return m_hint; }
    const QString& obfuscatedEmail() const { return m_obfuscatedEmail; }
    bool emailConfirmed() const { return m_emailConfirmed; }

private:
    QString m_hint;
    QString m_obfuscatedEmail;
    bool m_emailConfirmed;
};

} // namespace cvd::base
