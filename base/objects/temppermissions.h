#pragma once

#include "tl/core/tlptr.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

namespace tl::acl {
class TLTempPermission;
}

namespace cvd::base {

// What a guest may join in one organization: meetings by id (kind 1) and conference calls of
// conversations by conversation id (kind 2).
class TempPermissions
{
public:
    enum Kind
    {
        JoinMeeting = 1,
        JoinConferenceCall = 2,
    };

    struct Permission
    {
        qint32 kind = 0;
        QVariant value;
    };

    TempPermissions(qint32 organizationId, const QString& organizationToken,
                    const QList<tl::Ptr<tl::acl::TLTempPermission>>& permissions);

    qint32 organizationId() const { return m_organizationId; }
    const QString& organizationToken() const { return m_organizationToken; }
    const QList<Permission>& permissions() const { return m_permissions; }
    bool allowsMeeting(quint64 meetingId) const;
    bool allowsConferenceCall(qint64 conversationId) const;

private:
    QList<Permission> m_permissions;
    qint32 m_organizationId;
    QString m_organizationToken;
};

} // namespace cvd::base
