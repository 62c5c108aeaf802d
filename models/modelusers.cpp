/*
 * Holds the users of a context as rows and answers the shared roles for them. m_rowByPeer turns a
 * peer id into its row, both to find the row to repaint and to refuse duplicates. The list only
 * grows at its end until clear empties it, which keeps those row numbers right. Derived models can
 * place rows of their own below, so the code here counts with localCount and not with the virtual
 * rowCount.
 */
#include "models/modelusers.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "core/applog.h"
#include "models/userscomparator.h"

namespace cvd {

ModelUsers::ModelUsers(base::Context* context, QObject* parent)
    : QAbstractListModel(parent)
    , base::ContextMember(context)
{
    // The context is used at once, so it must not be null.
    m_rows = context->model()->users();
    for (qint32 row = 0; row < m_rows.size(); ++row) {
        m_rowByPeer.insert(m_rows[row]->peerId(), row);
    }
}

int ModelUsers::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : localCount();
}

QVariant ModelUsers::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= localCount()) {
        return {};
    }
    return localData(index.row(), role);
}

QVariant ModelUsers::localData(qint32 row, int role) const
{
    const base::CVUser* user = m_rows[row];
    switch (role) {
    case Qt::AccessibleTextRole:
        // A reader tells one person from another by the name the row shows.
        return user->displayName();
    case Qt::AccessibleDescriptionRole:
        // The sign is added only to an alias that exists, so a user without one gets no lone "@".
        return user->alias().isEmpty() ? QString() : QLatin1Char('@') + user->alias();
    case PeerIdRole:
        return QVariant::fromValue(user->peerId());
    case UserRole:
        // The role carries a plain void pointer, so const is cast away here; userOf puts it back.
        return QVariant::fromValue(static_cast<void*>(const_cast<base::CVUser*>(user)));
    case CheckedRole:
    case GlobalSearchRole:
    case SearchHeaderRole:
        return false;
    case SortRole:
        // The last field is false for the users listed here, while the search model sets it to
        // true for its header and found people.
        return QVariant::fromValue(
            UsersComparator{user->peerId().id, user->presence().statusTime(), user->displayName(), false});
    case FilterRole:
        // Name and alias share one text, so either can match: Ann with the alias ann1 gives "Ann
        // @ann1".
        return QStringLiteral("%1 @%2").arg(user->displayName(), user->alias());
    case ActionsRole:
        return true;
    case UserIdRole:
        return qint64(user->peerId().id);
    case AliasRole:
        return user->alias().isEmpty() ? QString() : QLatin1Char('@') + user->alias();
    default:
        return {};
    }
}

const base::CVUser* ModelUsers::userOf(const QModelIndex& index)
{
    // An invalid index, or a row without this role such as a search header, yields an empty
    // variant and so a null pointer.
    return static_cast<const base::CVUser*>(index.data(UserRole).value<void*>());
}

void ModelUsers::clear()
{
    beginResetModel();
    m_rows.clear();
    m_rowByPeer.clear();
    endResetModel();
}

void ModelUsers::onContextDestroyed()
{
    // clear is virtual, so a derived model drops its own rows here as well.
    clear();
    base::ContextMember::onContextDestroyed();
}

void ModelUsers::onPeerUpdated(base::CVPeerData* peer, quint32)
{
    if (peer == nullptr) {
        if (!m_rows.isEmpty()) {
            // The range ends at the last user, not at rows a derived model adds below.
            emit dataChanged(index(0), index(localCount() - 1));
        }
        return;
    }
    if (peer->peerId().kind != base::PeerId::User) {
        return;
    }
    const auto found = m_rowByPeer.constFind(peer->peerId());
    if (found == m_rowByPeer.cend()) {
        log(nullptr, LogLevel::Warn, 0, "ModelUsers::onPeerUpdated() user not found");
        return;
    }
    emit dataChanged(index(*found), index(*found));
}

void ModelUsers::onUserAdded(base::CVUser* user)
{
    if (m_rowByPeer.contains(user->peerId())) {
        return;
    }
    // The new user goes right after the known ones; rows a derived model keeps below move down by
    // one.
    const qint32 row = localCount();
    beginInsertRows(QModelIndex(), row, row);
    m_rowByPeer.insert(user->peerId(), row);
    m_rows.append(user);
    endInsertRows();
}

} // namespace cvd
