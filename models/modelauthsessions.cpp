#include "models/modelauthsessions.h"

#include "core/datetimeutils.h"
#include "core/globalconfig.h"

#include <QDateTime>

namespace cvd {

ModelAuthSessions::ModelAuthSessions(QObject* parent)
    : QAbstractListModel(parent)
{}

ModelAuthSessions::~ModelAuthSessions() = default;

void ModelAuthSessions::setSessions(const Sessions& sessions)
{
    beginResetModel();
    m_sessions = sessions;
    const config::CurrentAuthKey& current = config::currentAuthKey();
    const qint64 currentId = current.key ? qint64(current.key->id()) : 0;
    if (currentId != 0 && current.expiresAt > 0) {
        for (qsizetype i = 0; i < m_sessions.size(); ++i) {
            if (m_sessions[i].authKeyId == currentId) {
                m_sessions.removeAt(i);
                break;
            }
        }
    }
    endResetModel();
}

int ModelAuthSessions::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qint32(m_sessions.size());
}

QVariant ModelAuthSessions::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_sessions.size()) {
        return {};
    }
    const base::AuthSession& session = m_sessions[index.row()];
    switch (role) {
    case AuthKeyIdRole:
        return session.authKeyId;
    case AppTitleRole: {
        const QString title = session.appTitle;
        return title.isEmpty() ? tr("unknown app") : title;
    }
    case DeviceTitleRole: {
        const QString title = session.deviceTitle;
        return title.isEmpty() ? tr("unknown device") : title;
    }
    case AuthTimeRole:
        return session.authTime;
    case AuthTimeTextRole:
        return formatDateTime(QDateTime::fromSecsSinceEpoch(session.authTime),
                              QStringLiteral("dd.MM.yy hh:mm"));
    case LocationRole:
        return session.authLocation;
    case Qt::AccessibleTextRole:
        // A screen reader tells one session from another by its program and device.
        return data(index, AppTitleRole).toString() + QStringLiteral(", ") +
               data(index, DeviceTitleRole).toString();
    default:
        return {};
    }
}

} // namespace cvd
