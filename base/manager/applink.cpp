/*
 * Translates between link texts and AppLink values. Links of the program's own scheme are split
 * into path parts and classified by the first word and the number of parts. Web links are matched
 * by pattern, rewritten into the scheme form and handed to the same parser, so the classification
 * lives in one place. The make functions build web links, taking the domain from the configuration
 * as the patterns do.
 */
#include "base/manager/applink.h"

#include "core/environment.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"

#include <QRegularExpression>
#include <QUrl>

namespace cvd {

namespace {

const QString OrgWord = QStringLiteral("org");
const QString JoinChatWord = QStringLiteral("joinchat");
const QString CallsWord = QStringLiteral("calls");
const QString JoinMeetingWord = QStringLiteral("joinmeeting");

// Host and port of the service's web address.
QString webDomain()
{
    const QUrl url(config::webBaseUrl());
    // QUrl gives port -1 when the address names none, and then the host stands alone; a base
    // address with port 8443 gives "host:8443".
    return url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
}

QString webLink(const QStringList& segments)
{
    return QStringLiteral("https://") + webDomain() + QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

// The text as a pattern that matches it with ASCII letters in either case and nothing else folded
// (a case-insensitive match would let U+212A KELVIN SIGN pass for "k").
QString asciiCaseless(const QString& text)
{
    QString pattern;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // Bit 0x20 separates the ASCII cases: "k" is 0x6B and "K" is 0x4B, so either one yields
        // the class [kK].
        if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')) {
            pattern += QStringLiteral("[%1%2]").arg(QChar(unit | 0x20), QChar(unit & ~0x20));
        } else {
            // Escaping keeps the dots of the domain literal instead of matching any character.
            pattern += QRegularExpression::escape(QString(c));
        }
    }
    return pattern;
}

// An organization id, an optional path word and an alias or token on the web domain.
QRegularExpression webLinkPattern(const QString& word)
{
    QString pattern = QStringLiteral("^") + asciiCaseless(QStringLiteral("http")) +
                      QStringLiteral("[sS]?://") + asciiCaseless(webDomain()) + QStringLiteral("/([0-9]+)/");
    // The word is not captured, so group 1 is the organization id and group 2 the alias or token
    // with or without it.
    if (!word.isEmpty()) {
        pattern += asciiCaseless(word) + QLatin1Char('/');
    }
    pattern += QStringLiteral("([a-zA-Z0-9_]+)");
    return QRegularExpression(pattern);
}

} // namespace

const QString& appUrlSchemePrefix()
{
    static const QString prefix =
        QStringLiteral("%0:///").replace(QLatin1String("%0"), QLatin1String("corvani"));
    return prefix;
}

AppLink::AppLink(qint32 kind, const QStringList& parts)
    : m_kind(kind)
    , m_parts(parts)
{}

QString AppLink::token() const
{
    // The index follows the path layout: in org/7/calls/abc the token is part 3. value() gives an
    // empty string when the parts are too few for the kind.
    switch (m_kind) {
    case Peer:
        return m_parts.value(2);
    case JoinChat:
    case Call:
    case JoinMeeting:
        return m_parts.value(3);
    case ConfirmAuthEmail:
    case AuthEmailPasswordRecovery:
        return m_parts.value(1);
    default:
        return {};
    }
}

qint32 AppLink::organizationId() const
{
    if (m_parts.size() >= 3 && m_parts.at(0) == OrgWord) {
        return m_parts.at(1).toInt();
    }
    // A path that begins with this word carries no id, so the configured default organization
    // stands in.
    if (!m_parts.isEmpty() && m_parts.at(0) == JoinMeetingWord) {
        return config::serverConfig().defaultOrganizationId;
    }
    return 0;
}

AppLink parseAppLink(const QString& text)
{
    // The comparison is case-sensitive, and a text that is just the prefix also gives the empty
    // link.
    if (!text.startsWith(appUrlSchemePrefix())) {
        return {};
    }
    const QString path = text.mid(appUrlSchemePrefix().size());
    if (path.isEmpty()) {
        return {};
    }
    // Empty parts are kept and counted, so org/7/news/ has four parts and stays Other, while
    // org/7/news has three and is a Peer.
    const QStringList parts = path.split(QLatin1Char('/'));
    qint32 kind = AppLink::Other;
    const QString& first = parts.at(0);
    if (first == QLatin1String("confirm-auth-email") && parts.size() == 2) {
        kind = AppLink::ConfirmAuthEmail;
    } else if (first == QLatin1String("auth-email-password-recovery") && parts.size() == 2) {
        kind = AppLink::AuthEmailPasswordRecovery;
    } else if (first == OrgWord && parts.size() > 1 && parts.at(1).toInt() >= 0) {
        if (parts.size() == 4) {
            const QString& word = parts.at(2);
            if (word == JoinChatWord) {
                kind = AppLink::JoinChat;
            } else if (word == JoinMeetingWord) {
                kind = AppLink::JoinMeeting;
            } else if (word == CallsWord) {
                kind = AppLink::Call;
            }
        } else if (parts.size() == 3) {
            kind = AppLink::Peer;
        }
    }
    // An unrecognized path still keeps its parts, so the link is of kind Other but not empty.
    return AppLink(kind, parts);
}

AppLink parseWebLink(const QString& text)
{
    // The peer form also matches the start of the other three, so it comes last.
    for (const QString& word : {JoinChatWord, CallsWord, JoinMeetingWord}) {
        // The pattern is built on each call, from the web domain configured at that moment.
        const QRegularExpressionMatch match = webLinkPattern(word).match(text);
        if (match.hasMatch()) {
            // The canonical word is inserted, not the matched text, because parseAppLink()
            // compares exactly: /7/JoinChat/abc becomes org/7/joinchat/abc.
            return parseAppLink(
                appUrlSchemePrefix() +
                QStringLiteral("org/%1/%2/%3").arg(match.captured(1), word, match.captured(2)));
        }
    }
    const QRegularExpressionMatch match = webLinkPattern(QString()).match(text);
    if (match.hasMatch()) {
        return parseAppLink(appUrlSchemePrefix() +
                            QStringLiteral("org/%1/%2").arg(match.captured(1), match.captured(2)));
    }
    // A null text lacks the prefix, so this yields the empty link.
    return parseAppLink(QString());
}

QString makeApproveAuthLink(qint64 authKeyId, const QString& code)
{
    // parseWebLink() does not recognize this form, as its patterns want digits right after the
    // domain.
    return webLink({QStringLiteral("approve-auth")}) +
           QStringLiteral("?authKeyId=%1&code=%2").arg(authKeyId).arg(code);
}

QString makeJoinChatLink(qint32 organizationId, const QString& token)
{
    return webLink({QString::number(organizationId), JoinChatWord, token});
}

QString makePeerLink(qint32 organizationId, const QString& alias)
{
    return webLink({QString::number(organizationId), alias});
}

QString makeJoinMeetingLink(qint32 organizationId, const QString& token)
{
    return webLink({QString::number(organizationId), JoinMeetingWord, token});
}

QString makeCallLink(qint32 organizationId, const QString& token)
{
    return webLink({QString::number(organizationId), CallsWord, token});
}

} // namespace cvd
