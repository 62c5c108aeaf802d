#pragma once

#include "base/context/contextmember.h"

#include <QAbstractListModel>
#include <QList>

namespace cvd::base {
class CVUser;
}

namespace cvd {

// One reader of a message: the user's id and the context's user, null when it is not known.
struct ReadStatusEntry
{
    qint64 userId = 0;
    base::CVUser* user = nullptr;
};

// Who has read a message, for the "Seen by" dialog, as the dialog hands it over. The users
// belong to the context, so its clear or end empties the list.
class ModelMessageReadStatus : public QAbstractListModel, public base::ContextMember
{
    Q_OBJECT

public:
    enum Role
    {
        UserRole = Qt::UserRole + 3,
        NameRole = Qt::UserRole + 8,
        TitleRole = Qt::UserRole + 31,
    };

    explicit ModelMessageReadStatus(base::Context* context);

    void setEntries(const QList<ReadStatusEntry>& entries);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void onContextCleared() override { setEntries({}); }
    void onContextDestroyed() override;

private:
    QList<ReadStatusEntry> m_entries;
};

} // namespace cvd
