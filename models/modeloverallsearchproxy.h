#pragma once

#include "models/dialogscomparator.h"

#include <QAbstractProxyModel>
#include <QString>

#include <memory>
#include <vector>

namespace cvd::base {
class Context;
}

namespace cvd {

class ModelOverallSearch;

// The overall search as the chats page shows it: the chats whose names hold the typed text,
// newest first, then the sections in their order, people who already have a listed chat left
// out. Each chat's sort key, filter text and listing are read once, when the chat comes or
// changes, and the chats are sorted by them once; a new text filters them again (a longer one
// only those it showed, a shorter one those an earlier text it holds showed) and the chats that
// leave or come are removed or inserted in runs, as the sections are, so nothing else of the view
// moves. The source removes chats only by a reset.
class ModelOverallSearchProxy : public QAbstractProxyModel
{
    Q_OBJECT

public:
    ModelOverallSearchProxy(base::Context* context, QObject* parent = nullptr);
    ~ModelOverallSearchProxy() override;

    ModelOverallSearch* source() const { return m_source.get(); }
    // Searches the text and filters the chats by it; the same text again does nothing.
    void setFilterText(const QString& text);
    // Whether every row shown is a chat's, all of one height, no section's row among them.
    bool showsChatsOnly() const { return m_sectionRows.empty(); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    // A chat's row answers the section roles itself, which a view asks of every row it lays out.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    // What a chat is sorted and filtered by; its filter text case folded.
    struct Chat
    {
        DialogsComparator key;
        QString filterText;
        bool hasChat = false;
    };

    // The shown ranks of a text typed before, and of every text that holds it and that the
    // narrowest of them holds: those texts show the same chats.
    struct Earlier
    {
        QString text;
        QString narrowest;
        std::vector<int> ranks;
    };

    Chat readChat(int sourceRow) const;
    bool shows(const Chat& chat) const;
    bool showsSectionRow(int sourceRow) const;
    // The order of the chats: their keys, then their source rows.
    bool before(int leftSourceRow, int rightSourceRow) const;
    // Every chat read, sorted and filtered again, the sections' rows too.
    void rebuild();
    // The chats shown, and the rank in the order of the chat shown at a place.
    int shownChats() const;
    int shownRank(int place) const;
    // The place of the chat of the rank, -1 while not shown.
    int placeOfRank(int rank) const;
    // The shown chats become those of the ranks, each run that leaves or comes removed or
    // inserted on its own, from the last place up.
    void showRanks(std::vector<int> ranks);
    // The current text's ranks kept for the texts it holds, a few times the chats at most.
    void rememberShown();
    void insertChat(int sourceRow);
    void onChatChanged(int sourceRow, const QList<int>& roles);
    void onSectionRowChanged(int sourceRow, const QList<int>& roles);
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

    std::unique_ptr<ModelOverallSearch> m_source;
    QString m_filterText;
    QString m_foldedText;
    // Per source row of a chat.
    std::vector<Chat> m_chats;
    std::vector<int> m_rankOf;
    // The chats' source rows in their order.
    std::vector<int> m_order;
    // The ranks of the shown chats, ascending. While showRanks runs, the first m_split of them and
    // the new ranks from m_nextFrom on are shown.
    std::vector<int> m_shown;
    std::vector<int> m_next;
    int m_split = 0;
    int m_nextFrom = 0;
    // The texts before the current one, each held by the next and by the current one; emptied
    // whenever a chat changes.
    std::vector<Earlier> m_earlier;
    // The source rows of the shown rows of the sections, ascending.
    std::vector<int> m_sectionRows;
};

} // namespace cvd
