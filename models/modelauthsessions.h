#pragma once

#include "base/api/authsession.h"

#include <QAbstractListModel>
#include <QList>

namespace cvd {

// The account's other sign-in sessions as the server listed them, for the active-sessions
// dialog; the session of the key in use is left out.
class ModelAuthSessions : public QAbstractListModel
{
    Q_OBJECT

public:
    using Sessions = QList<base::AuthSession>;

    enum Role
    {
        AuthKeyIdRole = Qt::UserRole,
        AppTitleRole = Qt::UserRole + 1,
        DeviceTitleRole = Qt::UserRole + 2,
        AuthTimeRole = Qt::UserRole + 3,
        AuthTimeTextRole = Qt::UserRole + 4,
        LocationRole = Qt::UserRole + 5,
    };

    explicit ModelAuthSessions(QObject* parent = nullptr);
    ~ModelAuthSessions() override;

    void setSessions(const Sessions& sessions);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    Sessions m_sessions;
};

} // namespace cvd
