/*
 * Keeps a sorted and filtered view of a source model's chats, with that model's section rows below
 * them. A chat has three numbers here: its source row, its rank in the sorted order and its place
 * among the shown rows. m_order leads from rank to source row, m_rankOf leads back, and m_shown
 * lists the shown ranks in ascending order. A new text goes through setFilterText to showRanks,
 * while the source's signals go to the slots at the end, which keep the same lists in step. The
 * row count is read from m_split rather than from m_shown's size, so m_split has to follow each
 * change of m_shown before the matching end call.
 */
#include "models/modeloverallsearchproxy.h"

#include "models/dialogsroles.h"
#include "models/modeloverallsearch.h"

#include <algorithm>
#include <numeric>

namespace cvd {

namespace {

// The text folded a character at a time, as a search that ignores case compares it.
QString caseFolded(const QString& text)
{
    QString folded;
    folded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        // A surrogate pair is folded as one code point, since its halves have no case of their
        // own: U+10400, stored as D801 DC00, becomes U+10428, stored as D801 DC28. A lone half
        // goes through the other branch. Either way the length stays that of the input.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::toCaseFolded(QChar::surrogateToUcs4(unit, text.at(i + 1)));
            folded.append(QChar::highSurrogate(code));
            folded.append(QChar::lowSurrogate(code));
            ++i;
        } else {
            folded.append(QChar(QChar::toCaseFolded(unit.unicode())));
        }
    }
    return folded;
}

} // namespace

ModelOverallSearchProxy::ModelOverallSearchProxy(base::Context* context, QObject* parent)
    : QAbstractProxyModel(parent)
    , m_source(std::make_unique<ModelOverallSearch>(context))
{
    setSourceModel(m_source.get());
    // The source's reset is passed on in two halves with the rebuild between them, so a view that
    // reads rows after modelReset finds the lists already matching the source.
    connect(m_source.get(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(m_source.get(), &QAbstractItemModel::modelReset, this, [this] {
        rebuild();
        endResetModel();
    });
    connect(m_source.get(), &QAbstractItemModel::rowsInserted, this,
            &ModelOverallSearchProxy::onRowsInserted);
    // A removal is handled in two steps: the shown rows leave while the source still has them, and
    // the rows after them are renumbered once it has dropped them.
    connect(m_source.get(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &ModelOverallSearchProxy::onRowsAboutToBeRemoved);
    connect(m_source.get(), &QAbstractItemModel::rowsRemoved, this, &ModelOverallSearchProxy::onRowsRemoved);
    connect(m_source.get(), &QAbstractItemModel::dataChanged, this, &ModelOverallSearchProxy::onDataChanged);
    rebuild();
}

// The source goes after the proxy has let go of it.
ModelOverallSearchProxy::~ModelOverallSearchProxy()
{
    // A dying model's reset would reach listeners that are half destroyed themselves.
    blockSignals(true);
    m_source->disconnect(this);
    setSourceModel(nullptr);
}

void ModelOverallSearchProxy::setFilterText(const QString& text)
{
    if (text == m_filterText) {
        return;
    }
    // A chat that holds a text holds every text the text holds: only the chats of the nearest
    // such text are looked at.
    if (text.contains(m_filterText, Qt::CaseInsensitive)) {
        rememberShown();
    } else {
        // The entries left are texts that the new one holds, the nearest at the back. With "a",
        // "an" and "ann" typed and then "an" again, the entry of "an" stays at the back and
        // answers for it.
        while (!m_earlier.empty() && !text.contains(m_earlier.back().text, Qt::CaseInsensitive)) {
            m_earlier.pop_back();
        }
    }
    m_filterText = text;
    m_foldedText = caseFolded(text);
    // The ranks are worked out after this call, from whatever order and m_earlier it leaves. Row
    // changes the source makes during it still find the old m_shown, which is what the view is
    // showing then.
    m_source->search(text);
    std::vector<int> ranks;
    const auto take = [&](int rank) {
        if (shows(m_chats[std::size_t(m_order[std::size_t(rank)])])) {
            ranks.push_back(rank);
        }
    };
    // If "a", "an" and "ann" all showed the same five chats, they share one entry from "a" to
    // "ann", and going back from "anna" to "an" copies its ranks without testing a chat.
    if (!m_earlier.empty() && m_earlier.back().narrowest.contains(text, Qt::CaseInsensitive)) {
        // A text between two that show the same chats shows them too.
        ranks = m_earlier.back().ranks;
    } else if (!m_earlier.empty()) {
        // The ranks are visited in ascending order, so the result is ascending too, as showRanks
        // and the binary searches need.
        std::for_each(m_earlier.back().ranks.cbegin(), m_earlier.back().ranks.cend(), take);
    } else {
        for (int rank = 0; rank < int(m_order.size()); ++rank) {
            take(rank);
        }
    }
    showRanks(std::move(ranks));
}

// Has to run while m_filterText and m_shown still belong to the old text. That text holds the text
// of the last entry, so its chats are among that entry's, and equal counts mean the same chats.
void ModelOverallSearchProxy::rememberShown()
{
    // A narrower text of the same chats adds nothing to what the wider one gives but its text.
    if (!m_earlier.empty() && m_earlier.back().ranks.size() == m_shown.size()) {
        m_earlier.back().narrowest = m_filterText;
        return;
    }
    m_earlier.push_back({m_filterText, m_filterText, m_shown});
    std::size_t kept = 0;
    for (const Earlier& earlier : m_earlier) {
        kept += earlier.ranks.size();
    }
    // The oldest go first: a text that holds none of those left looks at every chat.
    const std::size_t most = 4 * (m_order.size() + 1);
    std::size_t dropped = 0;
    while (kept > most && dropped + 1 < m_earlier.size()) {
        kept -= m_earlier[dropped].ranks.size();
        ++dropped;
    }
    m_earlier.erase(m_earlier.begin(), m_earlier.begin() + qsizetype(dropped));
}

QModelIndex ModelOverallSearchProxy::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || column != 0 || row < 0 || row >= rowCount()) {
        return {};
    }
    return createIndex(row, column);
}

QModelIndex ModelOverallSearchProxy::parent(const QModelIndex&) const
{
    return {};
}

int ModelOverallSearchProxy::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownChats() + int(m_sectionRows.size());
}

int ModelOverallSearchProxy::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

bool ModelOverallSearchProxy::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

QModelIndex ModelOverallSearchProxy::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= rowCount()) {
        return {};
    }
    const int chats = shownChats();
    const int row = proxyIndex.row();
    // With shown ranks 1 and 4, m_order[4] = 7 and section rows 10 and 11, place 1 maps to source
    // row 7 and place 3 to source row 11.
    return m_source->index(row < chats ? m_order[std::size_t(shownRank(row))]
                                       : m_sectionRows[std::size_t(row - chats)]);
}

QModelIndex ModelOverallSearchProxy::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != m_source.get()) {
        return {};
    }
    const int row = sourceIndex.row();
    // The border is the number of chats read so far, not the source's count. While several new
    // chats are being added, one not read yet is looked for among the section rows, is not found
    // there and maps to nothing.
    if (row < int(m_chats.size())) {
        const int place = placeOfRank(m_rankOf[std::size_t(row)]);
        return place >= 0 ? createIndex(place, 0) : QModelIndex();
    }
    const auto at = std::lower_bound(m_sectionRows.cbegin(), m_sectionRows.cend(), row);
    if (at == m_sectionRows.cend() || *at != row) {
        return {};
    }
    return createIndex(shownChats() + int(at - m_sectionRows.cbegin()), 0);
}

QVariant ModelOverallSearchProxy::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.model() == this && index.row() < shownChats()) {
        if (DialogsRoles::isSectionRole(role)) {
            return false;
        }
        if (role == DialogsRoles::MoreRole) {
            return {};
        }
    }
    return QAbstractProxyModel::data(index, role);
}

ModelOverallSearchProxy::Chat ModelOverallSearchProxy::readChat(int sourceRow) const
{
    const QModelIndex row = m_source->index(sourceRow);
    return {row.data(DialogsRoles::ComparatorRole).value<DialogsComparator>(),
            caseFolded(row.data(DialogsRoles::FilterTextRole).toString()),
            row.data(DialogsRoles::HasChatRole).toBool()};
}

bool ModelOverallSearchProxy::shows(const Chat& chat) const
{
    // Both texts are folded beforehand, so a plain, case-sensitive contains is enough. A chat
    // without HasChatRole stays hidden even with an empty filter.
    return chat.hasChat && (m_foldedText.isEmpty() || chat.filterText.contains(m_foldedText));
}

bool ModelOverallSearchProxy::showsSectionRow(int sourceRow) const
{
    const QModelIndex row = m_source->index(sourceRow);
    // A row is left out when both roles are true; either one alone keeps it.
    return !row.data(DialogsRoles::PeopleSectionRole).toBool() ||
           !row.data(DialogsRoles::HasChatRole).toBool();
}

bool ModelOverallSearchProxy::before(int leftSourceRow, int rightSourceRow) const
{
    const DialogsComparator& left = m_chats[std::size_t(leftSourceRow)].key;
    const DialogsComparator& right = m_chats[std::size_t(rightSourceRow)].key;
    if (left < right) {
        return true;
    }
    // Equal keys fall back to the source row, so no two chats tie. The binary searches then have
    // exactly one right position, and std::sort, which is not stable, gives the same order each
    // time.
    return !(right < left) && leftSourceRow < rightSourceRow;
}

// Sends no notifications itself, so once views are attached it has to run between beginResetModel
// and endResetModel. The current filter text is kept and applied again.
void ModelOverallSearchProxy::rebuild()
{
    m_earlier.clear();
    const int chats = m_source->conversationCount();
    m_chats.clear();
    m_chats.reserve(std::size_t(chats));
    for (int row = 0; row < chats; ++row) {
        m_chats.push_back(readChat(row));
    }
    m_order.resize(std::size_t(chats));
    std::iota(m_order.begin(), m_order.end(), 0);
    std::sort(m_order.begin(), m_order.end(), [this](int left, int right) { return before(left, right); });
    m_rankOf.resize(std::size_t(chats));
    m_shown.clear();
    for (int rank = 0; rank < chats; ++rank) {
        const int row = m_order[std::size_t(rank)];
        // The inverse of m_order: the order 2, 0, 1 gives the ranks 1, 2, 0 for source rows 0, 1
        // and 2.
        m_rankOf[std::size_t(row)] = rank;
        if (shows(m_chats[std::size_t(row)])) {
            m_shown.push_back(rank);
        }
    }
    m_split = int(m_shown.size());
    m_sectionRows.clear();
    for (int row = chats; row < m_source->rowCount(); ++row) {
        if (showsSectionRow(row)) {
            m_sectionRows.push_back(row);
        }
    }
}

int ModelOverallSearchProxy::shownChats() const
{
    // Outside showRanks m_next is empty and m_nextFrom is 0, which leaves m_split. During it the
    // sum counts both parts, so a view asking between two notifications gets the number it has
    // been told of.
    return m_split + int(m_next.size()) - m_nextFrom;
}

int ModelOverallSearchProxy::shownRank(int place) const
{
    return place < m_split ? m_shown[std::size_t(place)] : m_next[std::size_t(m_nextFrom + place - m_split)];
}

int ModelOverallSearchProxy::placeOfRank(int rank) const
{
    // The shown ranks ascend across both parts.
    const auto head = m_shown.cbegin() + m_split;
    // The last rank of the first part decides which part to search. Since it is not below the rank
    // looked for, the search in that part cannot run off its end and its result can be read
    // unchecked.
    if (m_split > 0 && rank <= *(head - 1)) {
        const auto at = std::lower_bound(m_shown.cbegin(), head, rank);
        return *at == rank ? int(at - m_shown.cbegin()) : -1;
    }
    const auto tail = m_next.cbegin() + m_nextFrom;
    const auto at = std::lower_bound(tail, m_next.cend(), rank);
    return at != m_next.cend() && *at == rank ? m_split + int(at - tail) : -1;
}

void ModelOverallSearchProxy::showRanks(std::vector<int> ranks)
{
    // From the last place up: the shown rows are the old ranks before m_split and the new ones
    // from m_nextFrom on, and every step takes the greatest rank left of either.
    m_next = std::move(ranks);
    // Starting at the end means none of the new ranks counts as shown yet, so the row count is
    // unchanged until the first notification.
    m_nextFrom = int(m_next.size());
    m_split = int(m_shown.size());
    // Going from ranks 0, 2, 5 to 0, 3, 5: 5 is in both and stays, 3 is inserted at place 2, then
    // 2 is removed from place 1, and 0 stays. Working upwards keeps the places still to be handled
    // valid.
    while (m_split > 0 || m_nextFrom > 0) {
        // A side that has run out counts as -1, below every rank, so what is left of the other
        // side is removed or inserted as one run.
        const int old = m_split > 0 ? m_shown[std::size_t(m_split - 1)] : -1;
        const int now = m_nextFrom > 0 ? m_next[std::size_t(m_nextFrom - 1)] : -1;
        if (old == now) {
            --m_split;
            --m_nextFrom;
        } else if (old > now) {
            // Every old rank above the greatest new one left has no partner, so the run reaches
            // back to the first of them.
            int first = m_split - 1;
            while (first > 0 && m_shown[std::size_t(first - 1)] > now) {
                --first;
            }
            beginRemoveRows({}, first, m_split - 1);
            m_split = first;
            endRemoveRows();
        } else {
            int first = m_nextFrom - 1;
            while (first > 0 && m_next[std::size_t(first - 1)] > old) {
                --first;
            }
            beginInsertRows({}, m_split, m_split + m_nextFrom - first - 1);
            m_nextFrom = first;
            endInsertRows();
        }
    }
    // By now all of m_next is shown and both counters are 0. Moving it to m_shown and setting
    // m_split describes the same rows in the resting form, so no notification is due.
    m_shown = std::move(m_next);
    m_next.clear();
    m_split = int(m_shown.size());
}

// The source row has to equal m_chats.size(), because the chat is appended there; onRowsInserted
// therefore goes through new rows in ascending order.
void ModelOverallSearchProxy::insertChat(int sourceRow)
{
    m_earlier.clear();
    // Comes before the search, which compares through m_chats and needs the new chat's key there.
    m_chats.push_back(readChat(sourceRow));
    const auto at = std::lower_bound(m_order.cbegin(), m_order.cend(), sourceRow,
                                     [this](int left, int right) { return before(left, right); });
    const int rank = int(at - m_order.cbegin());
    m_order.insert(at, sourceRow);
    m_rankOf.push_back(rank);
    // With the order 1, 0, a new row 2 sorted between them gives 1, 2, 0: row 0 moves from rank 1
    // to rank 2 and row 1 keeps rank 0.
    for (int later = rank + 1; later < int(m_order.size()); ++later) {
        ++m_rankOf[std::size_t(m_order[std::size_t(later)])];
    }
    const auto shownAt = std::lower_bound(m_shown.begin(), m_shown.end(), rank);
    // These chats get a new rank but keep their order among the shown ones, so a hidden newcomer
    // needs no notification.
    for (auto it = shownAt; it != m_shown.end(); ++it) {
        ++*it;
    }
    if (!shows(m_chats.back())) {
        return;
    }
    const int place = int(shownAt - m_shown.begin());
    beginInsertRows({}, place, place);
    m_shown.insert(shownAt, rank);
    m_split = int(m_shown.size());
    endInsertRows();
}

// Works out the old and the new place first, while the lists are untouched, because the begin
// calls need both. All changes to the lists sit in update, which runs inside whichever
// notification fits.
void ModelOverallSearchProxy::onChatChanged(int sourceRow, const QList<int>& roles)
{
    const int was = m_rankOf[std::size_t(sourceRow)];
    const int oldPlace = placeOfRank(was);
    Chat chat = readChat(sourceRow);
    const Chat& known = m_chats[std::size_t(sourceRow)];
    const bool keyChanged = !(chat.key == known.key);
    // An update that changes none of the three values leaves the remembered ranks valid. The
    // comparison has to come before the assignment below, which overwrites what known refers to.
    if (keyChanged || chat.filterText != known.filterText || chat.hasChat != known.hasChat) {
        m_earlier.clear();
    }
    m_chats[std::size_t(sourceRow)] = std::move(chat);
    const bool shown = shows(m_chats[std::size_t(sourceRow)]);
    int rank = was;
    if (keyChanged) {
        // A binary search over the order without the chat's own rank.
        int low = 0;
        int high = int(m_order.size()) - 1;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            // Positions in the shortened order lie one further in m_order from the chat's old rank
            // on: with was = 1, position 0 is read at 0 and position 2 at 3. The search ends at
            // the number of chats before this one, which is its new rank.
            const int at = middle >= was ? middle + 1 : middle;
            if (before(m_order[std::size_t(at)], sourceRow)) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        rank = low;
    }
    // Its place among the other shown chats once the ranks between the two have moved by one.
    const auto shownBound = rank > was ? std::upper_bound(m_shown.cbegin(), m_shown.cend(), rank)
                                       : std::lower_bound(m_shown.cbegin(), m_shown.cend(), rank);
    // With shown ranks 0, 2, 3, 6 and the chat going from rank 2 to 5, the upper bound is 3, less
    // 1 for the chat itself: place 2. Afterwards the ranks are 0, 2, 5, 6.
    const int place = int(shownBound - m_shown.cbegin()) - (rank > was && oldPlace >= 0 ? 1 : 0);
    const auto update = [&] {
        if (oldPlace >= 0) {
            m_shown.erase(m_shown.begin() + oldPlace);
        }
        if (rank != was) {
            const int low = std::min(rank, was);
            const int high = std::max(rank, was);
            const int step = rank > was ? -1 : 1;
            // The chat's own rank is already erased, so just the chats it passes shift, by one
            // towards the rank it left. They stay ascending, and the insertion below needs that.
            const auto from = std::lower_bound(m_shown.begin(), m_shown.end(), low);
            for (auto it = from; it != m_shown.end() && *it <= high; ++it) {
                *it += step;
            }
            if (rank > was) {
                // Takes one element along and closes the gap: a, b, c, d with was = 0 and rank = 2
                // becomes b, c, a, d.
                std::rotate(m_order.begin() + was, m_order.begin() + was + 1, m_order.begin() + rank + 1);
            } else {
                std::rotate(m_order.begin() + rank, m_order.begin() + was, m_order.begin() + was + 1);
            }
            for (int moved = low; moved <= high; ++moved) {
                m_rankOf[std::size_t(m_order[std::size_t(moved)])] = moved;
            }
        }
        if (shown) {
            m_shown.insert(m_shown.begin() + place, rank);
        }
        m_split = int(m_shown.size());
    };
    if (oldPlace >= 0 && shown && place != oldPlace) {
        // Qt counts the destination before the row is taken out, so a move from place 1 to place 2
        // is announced as 3. It refuses a move to the row's own place, hence the test for a
        // changed place.
        beginMoveRows({}, oldPlace, oldPlace, {}, place > oldPlace ? place + 1 : place);
        update();
        endMoveRows();
    } else if (oldPlace >= 0 && !shown) {
        beginRemoveRows({}, oldPlace, oldPlace);
        update();
        endRemoveRows();
    } else if (oldPlace < 0 && shown) {
        beginInsertRows({}, place, place);
        update();
        endInsertRows();
    } else {
        // The rank may have changed here without a shown row moving, as when a chat passes hidden
        // ones, so the lists are updated without a row notification.
        update();
    }
    if (shown) {
        emit dataChanged(index(place, 0), index(place, 0), roles);
    }
}

void ModelOverallSearchProxy::onSectionRowChanged(int sourceRow, const QList<int>& roles)
{
    // The position serves both outcomes: it is the row itself if that is shown, and otherwise the
    // spot where it would be inserted.
    const auto at = std::lower_bound(m_sectionRows.begin(), m_sectionRows.end(), sourceRow);
    const bool was = at != m_sectionRows.end() && *at == sourceRow;
    const bool shown = showsSectionRow(sourceRow);
    const int place = shownChats() + int(at - m_sectionRows.begin());
    if (was && !shown) {
        beginRemoveRows({}, place, place);
        m_sectionRows.erase(at);
        endRemoveRows();
    } else if (!was && shown) {
        beginInsertRows({}, place, place);
        m_sectionRows.insert(at, sourceRow);
        endInsertRows();
    } else if (shown) {
        emit dataChanged(index(place, 0), index(place, 0), roles);
    }
}

void ModelOverallSearchProxy::onRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid()) {
        return;
    }
    const int added = last - first + 1;
    const auto later = std::lower_bound(m_sectionRows.begin(), m_sectionRows.end(), first);
    // Hidden or shown, the new rows push the later ones down: two chats inserted at 5 turn section
    // rows 5, 6 into 7, 8. This precedes insertChat, whose notifications may make a view map
    // section rows to the source, which already has the new rows.
    for (auto it = later; it != m_sectionRows.end(); ++it) {
        *it += added;
    }
    if (first < m_source->conversationCount()) {
        // Chats are appended after the others.
        for (int row = first; row <= last; ++row) {
            insertChat(row);
        }
        return;
    }
    std::vector<int> shown;
    for (int row = first; row <= last; ++row) {
        if (showsSectionRow(row)) {
            shown.push_back(row);
        }
    }
    if (shown.empty()) {
        return;
    }
    // The new rows are neighbours in the source, so no row listed before falls between them and
    // one insertion covers them all.
    const int place = shownChats() + int(later - m_sectionRows.begin());
    beginInsertRows({}, place, place + int(shown.size()) - 1);
    m_sectionRows.insert(later, shown.cbegin(), shown.cend());
    endInsertRows();
}

// The later section rows keep their old numbers here, because the source still counts that way
// until its rows are gone.
void ModelOverallSearchProxy::onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid()) {
        return;
    }
    const auto from = std::lower_bound(m_sectionRows.begin(), m_sectionRows.end(), first);
    const auto to = std::upper_bound(from, m_sectionRows.end(), last);
    if (from == to) {
        return;
    }
    const int place = shownChats() + int(from - m_sectionRows.begin());
    beginRemoveRows({}, place, place + int(to - from) - 1);
    m_sectionRows.erase(from, to);
    endRemoveRows();
}

void ModelOverallSearchProxy::onRowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid()) {
        return;
    }
    const int removed = last - first + 1;
    // With section rows 10 to 13 and rows 11 and 12 removed, the earlier step leaves 10 and 13,
    // and 13 becomes 11 here.
    for (auto it = std::upper_bound(m_sectionRows.begin(), m_sectionRows.end(), last);
         it != m_sectionRows.end(); ++it) {
        *it -= removed;
    }
}

void ModelOverallSearchProxy::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                            const QList<int>& roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid()) {
        return;
    }
    // A reset makes views drop their selection and current row, so it is kept for ranges; a single
    // row goes to the finer handlers below.
    if (topLeft.row() != bottomRight.row()) {
        // Every row at once: read, sorted and filtered again.
        beginResetModel();
        rebuild();
        endResetModel();
        return;
    }
    if (topLeft.row() < int(m_chats.size())) {
        onChatChanged(topLeft.row(), roles);
    } else {
        onSectionRowChanged(topLeft.row(), roles);
    }
}

} // namespace cvd
