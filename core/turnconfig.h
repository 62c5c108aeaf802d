#pragma once

#include <QString>

namespace cvd::config {

// One TURN or STUN server.
class TurnConfig
{
public:
    TurnConfig() = default;
    TurnConfig(const QString& url, const QString& username, const QString& credential);

    QString url() const { return m_url; }
    QString username() const { return m_username; }
    QString credential() const { return m_credential; }

private:
    QString m_url;
    QString m_username;
    QString m_credential;
};

// True for "turn:", "turns:" or "stun:" followed by a host name with a dot and no blank.
bool isValidTurnUrl(const QString& address);

} // namespace cvd::config
