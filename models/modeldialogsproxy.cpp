/*
 * Filters and sorts a dialogs model by keeping two arrays that mirror each other: m_rows gives the
 * source row at each shown place, m_places the place of each source row, or -1 when hidden. Source
 * signals drive the updates: a reset rebuilds both arrays, appended rows and single-row changes
 * are placed by binary search, and a change over several rows sorts again. Edits of m_rows belong
 * between the matching begin and end calls and need renumber() afterwards, or index mapping goes
 * wrong.
 */
#include "models/modeldialogsproxy.h"

#include "base/objects/peerid.h"
#include "models/dialogscomparator.h"
#include "models/dialogsroles.h"
#include "models/modeldialogs.h"

#include <algorithm>

namespace cvd {

namespace {

bool isBookmarks(const QModelIndex& index)
{
    return index.data(DialogsRoles::PeerKindRole).toInt() == base::PeerId::Bookmarks;
}

} // namespace

ModelDialogsProxy::ModelDialogsProxy(base::Context* context, qint32 category, QObject* parent)
    : QAbstractProxyModel(parent)
    , m_source(std::make_unique<ModelDialogs>(context, category))
{
    setSourceModel(m_source.get());
    // The reset opens with the source's and closes only after sortAll(), so listeners look again
    // once the arrays match the new rows.
    connect(m_source.get(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(m_source.get(), &QAbstractItemModel::modelReset, this, [this] {
        sortAll();
        endResetModel();
    });
    connect(m_source.get(), &QAbstractItemModel::rowsInserted, this, &ModelDialogsProxy::onRowsInserted);
    connect(m_source.get(), &QAbstractItemModel::dataChanged, this, &ModelDialogsProxy::onDataChanged);
    sortAll();
}

// The source goes after the proxy has let go of it.
ModelDialogsProxy::~ModelDialogsProxy()
{
    // A dying model's reset would reach listeners that are half destroyed themselves.
    blockSignals(true);
    m_source->disconnect(this);
    setSourceModel(nullptr);
}

QModelIndex ModelDialogsProxy::sourceIndex(int row) const
{
    return m_source->index(row, 0, QModelIndex());
}

void ModelDialogsProxy::setChooserMode(bool chooserMode)
{
    m_chooserMode = chooserMode;
    resort();
}

QModelIndex ModelDialogsProxy::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || column != 0 || row < 0 || row >= int(m_rows.size())) {
        return {};
    }
    return createIndex(row, column);
}

QModelIndex ModelDialogsProxy::parent(const QModelIndex&) const
{
    return {};
}

int ModelDialogsProxy::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ModelDialogsProxy::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

bool ModelDialogsProxy::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_rows.empty();
}

QModelIndex ModelDialogsProxy::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= int(m_rows.size())) {
        return {};
    }
    return m_source->index(m_rows[std::size_t(proxyIndex.row())], 0);
}

QModelIndex ModelDialogsProxy::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != m_source.get() ||
        sourceIndex.row() >= int(m_places.size())) {
        return {};
    }
    // A source row that is filtered out holds -1 and maps to an invalid index.
    const int place = m_places[std::size_t(sourceIndex.row())];
    return place >= 0 ? createIndex(place, 0) : QModelIndex();
}

bool ModelDialogsProxy::acceptsRow(int sourceRow) const
{
    const QModelIndex row = m_source->index(sourceRow, 0);
    if (row.data(DialogsRoles::HasChatRole).toBool()) {
        return true;
    }
    // Chooser mode offers the bookmarks even when they have no chat.
    return m_chooserMode && isBookmarks(row);
}

bool ModelDialogsProxy::lessThan(int leftSourceRow, int rightSourceRow) const
{
    const QModelIndex left = m_source->index(leftSourceRow, 0);
    const QModelIndex right = m_source->index(rightSourceRow, 0);
    if (m_chooserMode) {
        const bool leftBookmarks = isBookmarks(left);
        const bool rightBookmarks = isBookmarks(right);
        if (leftBookmarks != rightBookmarks) {
            return leftBookmarks;
        }
    }
    return left.data(DialogsRoles::ComparatorRole).value<DialogsComparator>() <
           right.data(DialogsRoles::ComparatorRole).value<DialogsComparator>();
}

// Makes the order total: rows with equal keys fall back to the lower source row. placeFor() and
// sortAll() must agree on this, or a row placed by search would land elsewhere than a full sort
// puts it.
bool ModelDialogsProxy::before(int leftSourceRow, int rightSourceRow) const
{
    if (lessThan(leftSourceRow, rightSourceRow)) {
        return true;
    }
    return !lessThan(rightSourceRow, leftSourceRow) && leftSourceRow < rightSourceRow;
}

// Returns the place counted as if the skipped row were already taken out; the remaining rows must
// be in order. For A B C D with B skipped, high is 3 and middle 1 reads C. If C comes before B,
// middle 2 reads D; if D does not, the result is 2, giving A C B D.
int ModelDialogsProxy::placeFor(int sourceRow, int skip) const
{
    // A binary search over the shown rows without the skipped place.
    int low = 0;
    int high = int(m_rows.size()) - (skip >= 0 ? 1 : 0);
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const int at = skip >= 0 && middle >= skip ? middle + 1 : middle;
        if (before(m_rows[std::size_t(at)], sourceRow)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// Covers places from up to but not including to, and needs m_rows in its new state.
void ModelDialogsProxy::renumber(int from, int to)
{
    for (int place = from; place < to; ++place) {
        m_places[std::size_t(m_rows[std::size_t(place)])] = place;
    }
}

void ModelDialogsProxy::sortAll()
{
    // Each row's key is read once: the sort compares keys, as before() orders the rows.
    struct Keyed
    {
        bool first;
        DialogsComparator key;
        int row;
    };
    const int count = m_source->rowCount();
    m_places.assign(std::size_t(count), -1);
    std::vector<Keyed> keyed;
    for (int row = 0; row < count; ++row) {
        if (acceptsRow(row)) {
            const QModelIndex index = m_source->index(row, 0);
            keyed.push_back({m_chooserMode && isBookmarks(index),
                             index.data(DialogsRoles::ComparatorRole).value<DialogsComparator>(), row});
        }
    }
    // Same rule as before(): chooser bookmarks, then key, then source row. A change to one must be
    // made in both.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& left, const Keyed& right) {
        if (left.first != right.first) {
            return left.first;
        }
        if (left.key < right.key) {
            return true;
        }
        return !(right.key < left.key) && left.row < right.row;
    });
    m_rows.clear();
    m_rows.reserve(keyed.size());
    for (const Keyed& row : keyed) {
        m_rows.push_back(row.row);
    }
    renumber(0, int(m_rows.size()));
}

void ModelDialogsProxy::resort()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after layoutAboutToBeChanged, since listeners may create persistent indexes while
    // handling it.
    const QModelIndexList from = persistentIndexList();
    QList<int> sourceRows;
    sourceRows.reserve(from.size());
    for (const QModelIndex& index : from) {
        // sortAll() overwrites both arrays, so each index is first turned into its source row,
        // which the sort does not change.
        sourceRows.append(index.row() < int(m_rows.size()) ? m_rows[std::size_t(index.row())] : -1);
    }
    sortAll();
    QModelIndexList to;
    to.reserve(from.size());
    for (qsizetype i = 0; i < from.size(); ++i) {
        const int place = sourceRows[i] >= 0 ? m_places[std::size_t(sourceRows[i])] : -1;
        to.append(place >= 0 ? createIndex(place, from[i].column()) : QModelIndex());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ModelDialogsProxy::onRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid()) {
        return;
    }
    // m_places has one entry per known source row, so its size is where an append must begin.
    if (first != int(m_places.size())) {
        // Rows only join at the end; anything else is sorted again from the start.
        beginResetModel();
        sortAll();
        endResetModel();
        return;
    }
    m_places.resize(std::size_t(m_source->rowCount()), -1);
    std::vector<int> added;
    for (int row = first; row <= last; ++row) {
        if (acceptsRow(row)) {
            added.push_back(row);
        }
    }
    // Sorted like the shown rows, so rows bound for one place are neighbours and already in order.
    std::sort(added.begin(), added.end(), [this](int left, int right) { return before(left, right); });
    // The newest last: each run of rows bound for the same place goes in at once.
    for (std::size_t end = added.size(); end > 0;) {
        // With keys 10 20 30 shown and 15 16 25 added, 25 goes in alone at place 2, then 15 and 16
        // together at place 1. Working from the back leaves the places of smaller rows unshifted.
        const int place = placeFor(added[end - 1], -1);
        std::size_t start = end - 1;
        while (start > 0 && placeFor(added[start - 1], -1) == place) {
            --start;
        }
        beginInsertRows({}, place, place + int(end - start) - 1);
        m_rows.insert(m_rows.begin() + place, added.begin() + qsizetype(start),
                      added.begin() + qsizetype(end));
        renumber(place, int(m_rows.size()));
        endInsertRows();
        end = start;
    }
}

void ModelDialogsProxy::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                      const QList<int>& roles)
{
    if (topLeft.parent().isValid() || !topLeft.isValid() || !bottomRight.isValid()) {
        return;
    }
    if (topLeft.row() == bottomRight.row()) {
        onRowChanged(topLeft.row(), roles);
        return;
    }
    resort();
    if (!m_rows.empty()) {
        // Changed rows may lie scattered after the sort, so the whole shown range is announced.
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), roles);
    }
}

void ModelDialogsProxy::onRowChanged(int sourceRow, const QList<int>& roles)
{
    if (sourceRow < 0 || sourceRow >= int(m_places.size())) {
        return;
    }
    // The old place and the new filter result choose the case: insert, nothing, remove, or move
    // and announce.
    const int was = m_places[std::size_t(sourceRow)];
    const bool shown = acceptsRow(sourceRow);
    if (was < 0) {
        if (shown) {
            const int place = placeFor(sourceRow, -1);
            beginInsertRows({}, place, place);
            m_rows.insert(m_rows.begin() + place, sourceRow);
            renumber(place, int(m_rows.size()));
            endInsertRows();
        }
        return;
    }
    if (!shown) {
        beginRemoveRows({}, was, was);
        m_rows.erase(m_rows.begin() + was);
        // renumber() visits only rows still in m_rows, so the removed row's entry is cleared by
        // hand.
        m_places[std::size_t(sourceRow)] = -1;
        renumber(was, int(m_rows.size()));
        endRemoveRows();
        return;
    }
    const int place = placeFor(sourceRow, was);
    if (place != was) {
        // beginMoveRows() counts the destination before the row is taken out, so a move down needs
        // one more: from 1 to 2 passes 3, from 3 to 0 passes 0.
        beginMoveRows({}, was, was, {}, place > was ? place + 1 : place);
        m_rows.erase(m_rows.begin() + was);
        m_rows.insert(m_rows.begin() + place, sourceRow);
        // Only places between the two ends have shifted: a move from 1 to 2 renumbers 1 and 2.
        renumber(std::min(was, place), std::max(was, place) + 1);
        endMoveRows();
    }
    const QModelIndex changed = index(place, 0);
    emit dataChanged(changed, changed, roles);
}

} // namespace cvd
