#include "core/turnconfig.h"

#include <QRegularExpression>

namespace cvd::config {

TurnConfig::TurnConfig(const QString& url, const QString& username, const QString& credential)
    : m_url(url)
    , m_username(username)
    , m_credential(credential)
{}

bool isValidTurnUrl(const QString& address)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(turn|turns|stun)\\:([^\\s\\/$.?#]+\\.[^\\s]+)$"));
    return pattern.match(address).hasMatch();
}

} // namespace cvd::config
