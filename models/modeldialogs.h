#pragma once

#include "base/context/contextmember.h"

#include <QAbstractListModel>
#include <QList>

namespace cvd {

// The conversations of one category of a context (0 chats, 1 channels, 2 anonymous chats), one
// row per history in the order the registry made them, so a history's row is its dialogs index.
// Rows are only appended; the context's clearing or end empties the model. A row's accessible
// description tells its unread count.
class ModelDialogs : public QAbstractListModel, public base::ContextMember
{
    Q_OBJECT

public:
    ModelDialogs(base::Context* context, qint32 category);

    qint32 category() const { return m_category; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void onContextCleared() override;
    void onContextDestroyed() override;
    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;
    bool isHistoriesListener() const override { return true; }
    void onHistoryCreated(base::History* history) override;
    void onHistoryUpdated(base::History* history, quint32 flags) override;

private:
    // What a reader is told of the row's counter: the unread count, and that the chat is muted.
    static QString unreadDescription(const base::History* history);
    // The unread count and the last message, as a reader tells the row.
    static QString rowDescription(const base::History* history);
    void refreshRow(const base::History* history);
    void clearRows();

    const qint32 m_category;
    QList<base::History*> m_histories;
};

} // namespace cvd
