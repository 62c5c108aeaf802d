/*
 * Serves one category's histories as list rows: a row keeps only a pointer, and its texts and
 * counters are worked out when data() is called. The constructor takes the histories that exist
 * already, and later ones arrive through onHistoryCreated(). Update callbacks pass a flags mask
 * and a category check before they announce a change. Fetching only starts a load and inserts
 * nothing itself. The context's clearing and its end share one reset that drops the pointers.
 */
#include "models/modeldialogs.h"

#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvsender.h"
#include "core/clock.h"
#include "models/conversationrow.h"
#include "models/dialogsroles.h"

namespace cvd {

ModelDialogs::ModelDialogs(base::Context* context, qint32 category)
    : base::ContextMember(context)
    , m_category(category)
{
    // A category outside the dialog lists leaves the model empty instead of reaching past them.
    if (context != nullptr && category >= 0 && category < base::ContextModel::DialogListCount) {
        m_histories = context->model()->dialogList(category);
    }
}

int ModelDialogs::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_histories.size());
}

QVariant ModelDialogs::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_histories.size()) {
        return {};
    }
    const base::History* history = m_histories[index.row()];
    if (history == nullptr || history->peer() == nullptr) {
        return {};
    }
    switch (role) {
    case DialogsRoles::HasChatRole:
        return history->isInDialogs();
    case Qt::AccessibleDescriptionRole:
        return rowDescription(history);
    case DialogsRoles::PeopleSectionRole:
    // Answered here so that these roles do not reach conversationRowData().
    case DialogsRoles::MessagesSectionRole:
    case DialogsRoles::PeopleHeaderRole:
    case DialogsRoles::MessagesHeaderRole:
        return false;
    default:
        return conversationRowData(history, role);
    }
}

QString ModelDialogs::rowDescription(const base::History* history)
{
    // What the row shows under the name: the unread count, then what the others are doing or
    // else the last message with its sender in a group.
    QStringList parts;
    if (QString unread = unreadDescription(history); !unread.isEmpty()) {
        parts.append(unread);
    }
    // Activity takes the place of the last message, so a row tells one or the other.
    if (history->hasUserActions()) {
        parts.append(history->activityText());
    } else if (const base::HistoryMessage* last = history->lastMessage()) {
        // simplified() folds line breaks and runs of spaces; a text of whitespace alone becomes
        // empty, which drops the sender too.
        QString preview = last->previewText().simplified();
        const auto* sender = last->sender();
        if (history->peer()->asConversation() != nullptr && sender != nullptr && !preview.isEmpty()) {
            // The two-argument arg() fills both markers in one pass, so a sender's name containing
            // %2 is kept as it is.
            preview = tr("%1: %2").arg(sender->displayName(), preview);
        }
        if (!preview.isEmpty()) {
            parts.append(preview);
        }
    }
    // Empty parts were left out above, so no stray comma appears: two unread give "2 unread, Ann:
    // hi", a read chat just "Ann: hi".
    return parts.join(QStringLiteral(", "));
}

QString ModelDialogs::unreadDescription(const base::History* history)
{
    const int unread = history->unreadCount();
    if (unread <= 0) {
        return {};
    }
    // The counter's colour tells a muted chat.
    const bool muted = history->peer()->notifySettings().muteUntil >= Clock::instance().serverNow();
    // The end time itself still counts as muted: with muteUntil 1000, server time 1000 is muted
    // and 1001 is not.
    return muted ? tr("%n unread, muted", nullptr, unread) : tr("%n unread", nullptr, unread);
}

bool ModelDialogs::canFetchMore(const QModelIndex& parent) const
{
    if (parent.isValid() || context() == nullptr || context()->controller() == nullptr) {
        return false;
    }
    // A category that failed for good asks no more, like a complete one.
    return context()->controller()->conversationsState(m_category) == 0;
}

void ModelDialogs::fetchMore(const QModelIndex& parent)
{
    // A caller may come here without asking canFetchMore(), so the same guards are repeated.
    if (parent.isValid() || context() == nullptr || context()->controller() == nullptr) {
        return;
    }
    context()->controller()->loadConversations(m_category);
}

void ModelDialogs::clearRows()
{
    beginResetModel();
    // Empties this model's own list of pointers; the histories themselves are not deleted.
    m_histories = QList<base::History*>();
    endResetModel();
}

void ModelDialogs::onContextCleared()
{
    clearRows();
}

void ModelDialogs::onContextDestroyed()
{
    // The context is half destroyed: the views that look again after the reset must not reach it.
    base::ContextMember::onContextDestroyed();
    clearRows();
}

void ModelDialogs::onHistoryCreated(base::History* history)
{
    if (history == nullptr || base::dialogsListIndex(history->peer()) != m_category) {
        return;
    }
    const int row = int(m_histories.size());
    beginInsertRows(QModelIndex(), row, row);
    m_histories.append(history);
    endInsertRows();
}

void ModelDialogs::onHistoryUpdated(base::History* history, quint32 flags)
{
    if (history == nullptr || (flags & ConversationHistoryChanges) == 0 ||
        base::dialogsListIndex(history->peer()) != m_category) {
        return;
    }
    refreshRow(history);
}

void ModelDialogs::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    if ((flags & ConversationPeerChanges) == 0 || base::dialogsListIndex(peer) != m_category) {
        return;
    }
    // A null peer names no row, so every row is announced. The empty check matters because
    // index(rowCount() - 1) would be invalid with no rows.
    if (peer == nullptr) {
        if (!m_histories.isEmpty()) {
            emit dataChanged(index(0), index(rowCount() - 1));
        }
        return;
    }
    if (peer->history() != nullptr) {
        refreshRow(peer->history());
    }
}

void ModelDialogs::refreshRow(const base::History* history)
{
    const int row = history->dialogsIndex();
    // The registry's index and this model's row agree while both lists grow alike; a history
    // made before a reset of this model is not among its rows.
    if (row < 0 || row >= m_histories.size() || m_histories[row] != history) {
        return;
    }
    emit dataChanged(index(row), index(row));
}

} // namespace cvd
