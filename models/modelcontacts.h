#pragma once

#include "models/usersproxymodel.h"

#include <QSet>

namespace cvd {

// The contacts of the context and the people the server found, as the contacts page and the
// contact pickers show them: the chosen kinds of contact, matching the filter text, never the
// excluded users.
class ModelContacts : public UsersProxyModel
{
    Q_OBJECT

public:
    explicit ModelContacts(QAbstractItemModel* source, QObject* parent = nullptr);

    // Which contacts pass: the user's own, the public ones, or both.
    void setUserFilter(bool showContacts, bool showPublicContacts);
    // Not re-filtered by itself: set before the proxy is shown.
    void setExcludedUsers(const QSet<qint64>& ids) { m_excludedUsers = ids; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool m_showContacts = true;
    bool m_showPublicContacts = true;
    QSet<qint64> m_excludedUsers;
};

} // namespace cvd
