#pragma once

#include <QString>
#include <QStringList>

namespace cvd {

// "corvani:///": the start of every link of the program's own URL scheme.
const QString& appUrlSchemePrefix();

// A parsed application link: its kind and the path after the scheme prefix, split at "/".
class AppLink
{
public:
    enum Kind : qint32
    {
        Other = 0,
        Peer = 1,        // org/<org id>/<alias>
        JoinChat = 2,    // org/<org id>/joinchat/<token>
        Call = 3,        // org/<org id>/calls/<token>
        JoinMeeting = 4, // org/<org id>/joinmeeting/<token>
        ConfirmAuthEmail = 5,
        AuthEmailPasswordRecovery = 6,
    };

    AppLink() = default;
    AppLink(qint32 kind, const QStringList& parts);

    qint32 kind() const { return m_kind; }
    const QStringList& parts() const { return m_parts; }
    // Empty when it has no parts, whatever its kind.
    bool isEmpty() const { return m_parts.isEmpty(); }
    // The alias or token the kind carries; empty for kind 0.
    QString token() const;
    qint32 organizationId() const;

    bool operator==(const AppLink& other) const = default;

private:
    qint32 m_kind = Other;
    QStringList m_parts;
};

// A link of the program's scheme; an empty link for any other text.
AppLink parseAppLink(const QString& text);
// A web link of the service's web domain to an organization's peer, chat, call or meeting.
AppLink parseWebLink(const QString& text);

// Web links of the service's web domain.
QString makeApproveAuthLink(qint64 authKeyId, const QString& code);
QString makeJoinChatLink(qint32 organizationId, const QString& token);
QString makePeerLink(qint32 organizationId, const QString& alias);
QString makeJoinMeetingLink(qint32 organizationId, const QString& token);
QString makeCallLink(qint32 organizationId, const QString& token);

} // namespace cvd
