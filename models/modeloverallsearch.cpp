/*
 * Lists the context's conversations, then four sections of search results: people, messages,
 * businesses and bots. search() hands the text to the searchers, their pages come back through
 * onFound(), and their clearing callbacks through onSearchCleared(). A section with items shows a
 * header, the items and sometimes a row for more; one without items shows nothing. Result row
 * numbers are not stored: headerRow() and sectionOf() derive them from the item counts, so the
 * lists and m_moreRow may change only between the model's begin and end calls.
 */
#include "models/modeloverallsearch.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/objects/businesscategorylist.h"
#include "base/objects/cvbusinesscard.h"
#include "base/objects/cvuser.h"
#include "models/conversationrow.h"
#include "models/dialogscomparator.h"
#include "models/dialogsroles.h"
#include "models/foundmessagerow.h"
#include "models/searchheaders.h"
#include "search/foundusers.h"

namespace cvd {

namespace {

constexpr qint32 PeoplePageSize = 1;
constexpr qint32 OtherPageSize = 3;

// Indexed by section, so the entries must follow the order people, messages, businesses, bots.
// HeaderRoles and the array in searcher() rely on the same order.
constexpr std::array<int, ModelOverallSearch::SectionCount> SectionRoles{
    DialogsRoles::PeopleSectionRole, DialogsRoles::MessagesSectionRole, DialogsRoles::BusinessesSectionRole,
    DialogsRoles::BotsSectionRole};
constexpr std::array<int, ModelOverallSearch::SectionCount> HeaderRoles{
    DialogsRoles::PeopleHeaderRole, DialogsRoles::MessagesHeaderRole, DialogsRoles::BusinessesHeaderRole,
    DialogsRoles::BotsHeaderRole};

// Header and more rows get their sort group from here, while user and business items name theirs
// directly. The comparator's groups therefore have to run in section order without gaps: messages,
// for example, are PeopleGroup + 1.
qint32 groupOf(ModelOverallSearch::Section section)
{
    return DialogsComparator::PeopleGroup + qint32(section);
}

// The account may search businesses: a registered member of its organization.
bool mayFindBusinesses()
{
    const base::AccountManager* manager = base::AccountManager::instance();
    const base::Account* account = manager != nullptr ? manager->account() : nullptr;
    return account != nullptr && account->canUseMeetings();
}

QVariant userData(const base::CVUser* user, qint32 position, qint32 group, int role)
{
    switch (role) {
    case Qt::AccessibleTextRole:
        return user->displayName();
    case DialogsRoles::PeerIdRole:
        return QVariant::fromValue(user->peerId());
    case DialogsRoles::PeerRole:
        return QVariant::fromValue(static_cast<void*>(const_cast<base::CVUser*>(user)));
    case DialogsRoles::CurrentPeerRole:
        return user->isCurrentPeer();
    case DialogsRoles::PeerKindRole:
        return 0;
    case DialogsRoles::ComparatorRole:
        return QVariant::fromValue(DialogsComparator{user->peerId(), position, user->displayName(), group});
    default:
        return {};
    }
}

} // namespace

// Each searcher's page callback is tied to its own section and list, but the four share one
// clearing callback. The callbacks capture this, so the model must stay at its address, which a
// QObject does.
ModelOverallSearch::ModelOverallSearch(base::Context* context, QObject* parent)
    : QAbstractListModel(parent)
    , base::ContextMember(context)
    , m_peopleSearcher(
          context,
          [this](const QList<const base::CVUser*>& page, bool hasMore) {
              onFound(People, m_people, page, hasMore);
          },
          [this] { onSearchCleared(); }, true)
    , m_messagesSearcher(
          context, 0,
          [this](const QList<const base::HistoryMessage*>& page, bool hasMore) {
              onFound(Messages, m_messages, page, hasMore);
          },
          [this] { onSearchCleared(); })
    , m_businessesSearcher(
          context,
          [this](const QList<QSharedPointer<base::CVBusinessCard>>& page, bool hasMore) {
              onFound(Businesses, m_businesses, page, hasMore);
          },
          [this] { onSearchCleared(); })
    , m_botsSearcher(
          context,
          [this](const QList<const base::CVUser*>& page, bool hasMore) {
              onFound(Bots, m_bots, page, hasMore);
          },
          [this] { onSearchCleared(); }, true)
{
    if (context != nullptr) {
        m_histories = context->model()->dialogList(0);
        for (qint32 row = 0; row < m_histories.size(); ++row) {
            // Remembers each conversation's row so that an update needs no scan. The numbers stay
            // right because conversations are only appended or dropped all together.
            m_historyRows.insert(m_histories[row], row);
        }
    }
    m_peopleSearcher.setLimit(PeoplePageSize);
    m_messagesSearcher.setLimit(OtherPageSize);
    m_businessesSearcher.setLimit(OtherPageSize);
    m_botsSearcher.setLimit(OtherPageSize);
}

// The constness is cast away so that canFetchMore(), which is const, and fetchMore(), which loads,
// can share one lookup. The model itself must not be a const object when a caller loads through
// the result.
search::AbstractSearcher& ModelOverallSearch::searcher(Section section) const
{
    std::array<const search::AbstractSearcher*, SectionCount> searchers{
        &m_peopleSearcher, &m_messagesSearcher, &m_businessesSearcher, &m_botsSearcher};
    return const_cast<search::AbstractSearcher&>(*searchers[section]);
}

void ModelOverallSearch::search(const QString& text)
{
    m_peopleSearcher.search(text);
    m_messagesSearcher.search(text);
    // The businesses searcher is not given the text when the account is missing or may not use
    // meetings.
    if (mayFindBusinesses()) {
        m_businessesSearcher.search(text);
    }
    m_botsSearcher.search(text);
}

qint32 ModelOverallSearch::itemCount(Section section) const
{
    switch (section) {
    case People:
        return qint32(m_people.size());
    case Messages:
        return qint32(m_messages.size());
    case Businesses:
        return qint32(m_businesses.size());
    default:
        return qint32(m_bots.size());
    }
}

// Three items with a more row make 5 rows, and no items make 0, so a header never stands alone.
qint32 ModelOverallSearch::sectionRows(Section section) const
{
    const qint32 items = itemCount(section);
    return items == 0 ? 0 : 1 + items + (m_moreRow[section] ? 1 : 0);
}

// Adds up what stands above the section. With 10 conversations, 3 people rows and 5 message rows,
// messages start at row 13 and businesses at row 18. For an empty section this is the row where
// its header would be inserted.
qint32 ModelOverallSearch::headerRow(Section section) const
{
    qint32 row = conversationCount();
    for (qint32 before = People; before < section; ++before) {
        row += sectionRows(Section(before));
    }
    return row;
}

// Walks the section ends until one lies beyond the row. An empty section does not move the end, so
// it is passed over: with the ends at 13 and 18, row 13 belongs to messages. Conversation rows
// must be ruled out first, since they would be taken for a result section.
ModelOverallSearch::Section ModelOverallSearch::sectionOf(qint32 row) const
{
    qint32 end = conversationCount();
    for (qint32 section = People; section < Bots; ++section) {
        end += sectionRows(Section(section));
        if (row < end) {
            return Section(section);
        }
    }
    return Bots;
}

int ModelOverallSearch::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    // Bots are the last section, so their start plus their rows is the total.
    return headerRow(Bots) + sectionRows(Bots);
}

QVariant ModelOverallSearch::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (index.row() < conversationCount()) {
        return conversationData(index.row(), role);
    }
    const Section section = sectionOf(index.row());
    return sectionData(section, index.row() - headerRow(section), role);
}

QVariant ModelOverallSearch::conversationData(qint32 row, int role) const
{
    const base::History* history = m_histories[row];
    if (history == nullptr || history->peer() == nullptr) {
        return {};
    }
    // Conversations belong to no result section and answer false instead of an empty value.
    if (DialogsRoles::isSectionRole(role)) {
        return false;
    }
    switch (role) {
    case DialogsRoles::HasChatRole: {
        // A conversation outside the dialog list still counts as a chat when its peer is a user
        // who is a contact or a public contact. Other peers depend on the dialog list alone.
        const base::CVUser* user = history->peer()->asUser();
        return history->isInDialogs() || (user != nullptr && (user->isContact() || user->isPublicContact()));
    }
    default:
        return conversationRowData(history, role);
    }
}

// The offset counts from the section's header: 0 is the header, 1 to the item count are the items,
// and the one after that is the more row.
QVariant ModelOverallSearch::sectionData(Section section, qint32 offset, int role) const
{
    // Answered before the section is looked at, so result rows of all sections give the same
    // total.
    if (role == DialogsRoles::MessagesTotalRole) {
        return m_messagesSearcher.totalHits();
    }
    // Header, items and more row alike answer true for their own section and false for the other
    // three, so a filter can keep or drop a section whole.
    for (qint32 other = People; other < SectionCount; ++other) {
        if (role == SectionRoles[other]) {
            return other == section;
        }
    }
    const qint32 items = itemCount(section);
    if (offset == 0 || offset > items) {
        const bool header = offset == 0;
        if (role == DialogsRoles::ComparatorRole) {
            // These rows have no peer, so their place within the group comes from the special
            // position values, where items use their index in the list.
            return QVariant::fromValue(DialogsComparator{
                base::PeerId(), header ? DialogsComparator::HeaderValue : DialogsComparator::MoreValue,
                QString(), groupOf(section)});
        }
        if ((header && role == HeaderRoles[section]) || (!header && role == DialogsRoles::MoreRole)) {
            return true;
        }
        if (role == Qt::AccessibleTextRole) {
            return header ? headerText(section) : QVariant(seeMoreRow());
        }
        return {};
    }
    // Item 0 stands at offset 1, below the header.
    return itemData(section, offset - 1, role);
}

// The position indexes the section's own list. It becomes the comparator's position for people,
// businesses and bots, which passes the order of arrival on to sorting.
QVariant ModelOverallSearch::itemData(Section section, qint32 position, int role) const
{
    switch (section) {
    case People: {
        const base::CVUser* user = m_people[position];
        if (user == nullptr) {
            return {};
        }
        if (role == DialogsRoles::HasChatRole) {
            return context() != nullptr && search::hasExistingChat(*model(), *user);
        }
        return userData(user, position, DialogsComparator::PeopleGroup, role);
    }
    case Messages:
        return foundMessageData(m_messages[position], position, role);
    case Businesses: {
        const base::CVBusinessCard* card = m_businesses[position].data();
        // A card is shown through its user, so one without a user keeps its row but answers
        // nothing. The name comes from the card, not from the user.
        const base::CVUser* user = card != nullptr ? card->user() : nullptr;
        if (user == nullptr) {
            return {};
        }
        switch (role) {
        case Qt::AccessibleTextRole:
            return card->name();
        case DialogsRoles::PeerIdRole:
            return QVariant::fromValue(user->peerId());
        case DialogsRoles::PeerRole:
            return QVariant::fromValue(static_cast<void*>(const_cast<base::CVUser*>(user)));
        case DialogsRoles::ComparatorRole:
            return QVariant::fromValue(DialogsComparator{user->peerId(), position, card->name(),
                                                         DialogsComparator::BusinessesGroup});
        case DialogsRoles::BusinessCardRole:
            return QVariant::fromValue(static_cast<void*>(const_cast<base::CVBusinessCard*>(card)));
        case DialogsRoles::BusinessCategoryRole: {
            // The category's name is looked up in the context's model, so without a context, or
            // for an unknown category, the role stays empty.
            const auto category = context() != nullptr
                                      ? model()->businessCategories().category(card->categoryId())
                                      : QSharedPointer<base::BusinessCategoryInfo>();
            return category ? QVariant(category->name) : QVariant();
        }
        default:
            return {};
        }
    }
    default: {
        const base::CVUser* bot = m_bots[position];
        if (bot == nullptr || role == DialogsRoles::HasChatRole) {
            return {};
        }
        return userData(bot, position, DialogsComparator::BotsGroup, role);
    }
    }
}

QString ModelOverallSearch::headerText(Section section) const
{
    switch (section) {
    case People:
        return peopleFoundHeader();
    case Messages:
        return messagesFoundHeader(m_messagesSearcher.totalHits());
    case Businesses:
        return businessesFoundHeader();
    default:
        return botsFoundHeader();
    }
}

Qt::ItemFlags ModelOverallSearch::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractListModel::flags(index);
    if (index.isValid() && index.row() == conversationCount()) {
        result &= ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    return result;
}

// True while some section has more on the server and is still below SectionSize. A full section no
// longer counts, even if its searcher could go on.
bool ModelOverallSearch::canFetchMore(const QModelIndex& parent) const
{
    if (parent.isValid() || m_inserting) {
        return false;
    }
    for (qint32 section = People; section < SectionCount; ++section) {
        if (searcher(Section(section)).hasMore() && itemCount(Section(section)) < SectionSize) {
            return true;
        }
    }
    return false;
}

// Loads for one section per call, the first in section order that has room. Messages therefore
// wait here until people are full or exhausted.
void ModelOverallSearch::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || m_inserting) {
        return;
    }
    for (qint32 section = People; section < SectionCount; ++section) {
        if (searcher(Section(section)).hasMore() && itemCount(Section(section)) < SectionSize) {
            searcher(Section(section)).loadMore();
            return;
        }
    }
}

// Appends a page to its section, cut to the room left under SectionSize. The more row is added
// only when the section becomes full and the server has further results. Since later pages are
// then refused, that row stays last and new items never have to be put in front of it.
template <typename Item>
void ModelOverallSearch::onFound(Section section, QList<Item>& items, const QList<Item>& page, bool hasMore)
{
    if (page.isEmpty()) {
        // Nothing was inserted, so the section asks for the next page itself.
        if (hasMore) {
            searcher(section).loadMore();
        }
        return;
    }
    const qint32 count = qint32(items.size());
    if (count >= SectionSize) {
        return;
    }
    // With room for 2, a page of 3 that has more behind it gives 2 items and the more row, so 3
    // rows are added.
    const qint32 taken = qMin(SectionSize - count, qint32(page.size()));
    const bool moreRow = count + taken == SectionSize && hasMore;
    const qint32 header = headerRow(section);
    // The first page also inserts the header. With the header at row 10, a first page of 3 fills
    // rows 10 to 13, and the next page starts at row 14.
    const qint32 first = count == 0 ? header : header + 1 + count;
    const qint32 added = (count == 0 ? 1 : 0) + taken + (moreRow ? 1 : 0);
    // Views that look at the rows about to come must not ask for a page the section has no room for.
    m_inserting = true;
    beginInsertRows(QModelIndex(), first, first + added - 1);
    items.append(page.mid(0, taken));
    // Set before the insertion ends, because rowCount() depends on it and must already match the
    // announced rows.
    m_moreRow[section] = moreRow;
    endInsertRows();
    m_inserting = false;
}

// Serves all four searchers: the first to report a clearing empties every section, and a later
// call finds no rows and does nothing. The counter is signed because the loop ends when it drops
// below People, which is 0.
void ModelOverallSearch::onSearchCleared()
{
    for (qint32 section = Bots; section >= People; --section) {
        const qint32 rows = sectionRows(Section(section));
        if (rows == 0) {
            continue;
        }
        // Must be read along with the row count before the list is emptied, as both come from the
        // item counts.
        const qint32 header = headerRow(Section(section));
        beginRemoveRows(QModelIndex(), header, header + rows - 1);
        switch (section) {
        case People:
            m_people.clear();
            break;
        case Messages:
            m_messages.clear();
            break;
        case Businesses:
            m_businesses.clear();
            break;
        default:
            m_bots.clear();
            break;
        }
        m_moreRow[section] = false;
        endRemoveRows();
    }
}

// The searchers are reset before the model reset opens, so that rows removed by their callbacks
// are not announced inside it. The list and the row map are emptied together, since the map's
// numbers refer to the list.
void ModelOverallSearch::clearRows()
{
    m_messagesSearcher.reset();
    m_peopleSearcher.reset();
    m_businessesSearcher.reset();
    m_botsSearcher.reset();
    beginResetModel();
    m_histories.clear();
    m_historyRows.clear();
    endResetModel();
}

// The registry deletes the histories, users and found messages right after its members heard
// of the clearing.
void ModelOverallSearch::onContextCleared()
{
    clearRows();
}

void ModelOverallSearch::onContextDestroyed()
{
    base::ContextMember::onContextDestroyed();
    clearRows();
}

void ModelOverallSearch::onHistoryCreated(base::History* history)
{
    if (history == nullptr) {
        return;
    }
    // The new conversation goes below the last one and above the result sections. Those move down
    // by one without further work, as their rows are derived from the conversation count.
    const qint32 row = conversationCount();
    beginInsertRows(QModelIndex(), row, row);
    m_histories.append(history);
    m_historyRows.insert(history, row);
    endInsertRows();
}

// Changes that a conversation row does not show are dropped early, and so are histories without a
// row.
void ModelOverallSearch::onHistoryUpdated(base::History* history, quint32 flags)
{
    if ((flags & ConversationHistoryChanges) == 0) {
        return;
    }
    if (const auto row = m_historyRows.constFind(history); row != m_historyRows.cend()) {
        emit dataChanged(index(*row), index(*row));
    }
}

void ModelOverallSearch::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    if ((flags & ConversationPeerChanges) == 0) {
        return;
    }
    // No peer means that any of them may have changed, so the whole list is refreshed. An empty
    // model is left out because it has no last row to name.
    if (peer == nullptr) {
        if (rowCount() > 0) {
            emit dataChanged(index(0), index(rowCount() - 1));
        }
        return;
    }
    if (const auto row = m_historyRows.constFind(peer->history()); row != m_historyRows.cend()) {
        emit dataChanged(index(*row), index(*row));
    }
    // The same user can stand both in a conversation and among the people found, so both places
    // are refreshed. With the people header at row 10, the person at position 2 is row 13.
    const qint32 header = headerRow(People);
    for (qint32 position = 0; position < m_people.size(); ++position) {
        if (static_cast<const base::CVPeerData*>(m_people[position]) == peer) {
            emit dataChanged(index(header + position + 1), index(header + position + 1));
        }
    }
}

} // namespace cvd
