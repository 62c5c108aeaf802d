/*
 * Holds the readers of a message as a plain list that setEntries replaces as a whole. Clearing is
 * the same call with an empty list, so no row keeps a user pointer afterwards.
 */
#include "models/modelmessagereadstatus.h"

#include "base/objects/cvuser.h"

namespace cvd {

ModelMessageReadStatus::ModelMessageReadStatus(base::Context* context)
    : base::ContextMember(context)
{}

void ModelMessageReadStatus::setEntries(const QList<ReadStatusEntry>& entries)
{
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

void ModelMessageReadStatus::onContextDestroyed()
{
    setEntries({});
    base::ContextMember::onContextDestroyed();
}

int ModelMessageReadStatus::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qint32(m_entries.size());
}

QVariant ModelMessageReadStatus::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size()) {
        return {};
    }
    const ReadStatusEntry& entry = m_entries[index.row()];
    switch (role) {
    case UserRole:
        return QVariant::fromValue(static_cast<void*>(entry.user));
    case NameRole:
    case TitleRole:
    case Qt::AccessibleTextRole:
        // A reader without a user is shown by id, 42 as "User #42" when untranslated. The number
        // is put in with replace because arg() counts its places from %1.
        return entry.user != nullptr
                   ? entry.user->displayName()
                   : tr("User #%0").replace(QLatin1String("%0"), QString::number(entry.userId));
    default:
        return {};
    }
}

} // namespace cvd
