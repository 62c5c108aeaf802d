#pragma once

#include "base/context/contextmember.h"
#include "search/botssearcher.h"
#include "search/businessessearcher.h"
#include "search/globalmessagessearcher.h"
#include "search/isearchable.h"
#include "search/userssearcher.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSharedPointer>

#include <array>

namespace cvd::base {
class CVBusinessCard;
class CVUser;
class History;
class HistoryMessage;
} // namespace cvd::base

namespace cvd {

// The chats page's overall search: the chats the user has, then up to three people, messages,
// businesses and bots found by the server, each section under a header row and followed by a
// "more" row while the server has more. Roles are those of DialogsRoles; a proxy filters and
// orders the rows. The rows point into the registry: the context's clearing or end empties them.
class ModelOverallSearch : public QAbstractListModel, public base::ContextMember, public search::ISearchable
{
    Q_OBJECT

public:
    enum Section
    {
        People,
        Messages,
        Businesses,
        Bots,
        SectionCount
    };
    // Results a section shows at most.
    static constexpr qint32 SectionSize = 3;

    explicit ModelOverallSearch(base::Context* context, QObject* parent = nullptr);

    void search(const QString& text) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void onContextCleared() override;
    void onContextDestroyed() override;
    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;
    bool isHistoriesListener() const override { return true; }
    void onHistoryCreated(base::History* history) override;
    // A change that moves the chat in the conversations list changes its row here too.
    void onHistoryUpdated(base::History* history, quint32 flags) override;

    search::AbstractSearcher& searcher(Section section) const;
    // The rows of the conversations, which come before the sections' and only grow at their end.
    qint32 conversationCount() const { return qint32(m_histories.size()); }

private:
    qint32 itemCount(Section section) const;
    // The header, the items and the "more" row of a section with results; 0 without.
    qint32 sectionRows(Section section) const;
    qint32 headerRow(Section section) const;
    // The section a row after the conversations belongs to.
    Section sectionOf(qint32 row) const;
    QVariant conversationData(qint32 row, int role) const;
    QVariant sectionData(Section section, qint32 offset, int role) const;
    QVariant itemData(Section section, qint32 position, int role) const;
    // What a section's header row reads.
    QString headerText(Section section) const;

    // A page of one section: up to the free places are taken, with the "more" row once the
    // section is full and the server has more; an empty page that promises more asks again.
    template <typename Item>
    void onFound(Section section, QList<Item>& items, const QList<Item>& page, bool hasMore);
    // Every section's rows leave, each section's as one run; the conversations stay.
    void onSearchCleared();
    void clearRows();

    QList<base::History*> m_histories;
    // The row of each history; they are appended whatever their category, so a history's
    // dialogs index is not its row here.
    QHash<const base::History*, qint32> m_historyRows;
    QList<const base::CVUser*> m_people;
    QList<const base::HistoryMessage*> m_messages;
    QList<QSharedPointer<base::CVBusinessCard>> m_businesses;
    QList<const base::CVUser*> m_bots;
    // Whether each section shows its "more" row, fixed when the section filled up.
    std::array<bool, SectionCount> m_moreRow{};
    bool m_inserting = false;
    search::UsersSearcher m_peopleSearcher;
    search::GlobalMessagesSearcher m_messagesSearcher;
    search::BusinessesSearcher m_businessesSearcher;
    search::BotsSearcher m_botsSearcher;
};

} // namespace cvd
