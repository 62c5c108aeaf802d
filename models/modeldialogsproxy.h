#pragma once

#include <QAbstractProxyModel>

#include <memory>
#include <vector>

namespace cvd::base {
class Context;
}

namespace cvd {

class ModelDialogs;

// The listed conversations of a category, newest last message first. In chooser mode (a
// forward or share-contact chooser is open) the bookmarks are offered too, always first. A
// changed conversation moves alone to its new place: the others are neither read nor moved.
class ModelDialogsProxy : public QAbstractProxyModel
{
    Q_OBJECT

public:
    ModelDialogsProxy(base::Context* context, qint32 category, QObject* parent = nullptr);
    ~ModelDialogsProxy() override;

    ModelDialogs* source() const { return m_source.get(); }
    // The source index of a history's dialogs index.
    QModelIndex sourceIndex(int row) const;
    bool chooserMode() const { return m_chooserMode; }
    void setChooserMode(bool chooserMode);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

private:
    bool acceptsRow(int sourceRow) const;
    // The order of the rows: lessThan's, then the source's.
    bool before(int leftSourceRow, int rightSourceRow) const;
    bool lessThan(int leftSourceRow, int rightSourceRow) const;
    // Where the source row belongs among the shown rows, the shown place skip left out.
    int placeFor(int sourceRow, int skip) const;
    // The shown places from the place on learn their rows.
    void renumber(int from, int to);
    // Every row filtered and sorted again, as a change of layout.
    void resort();
    void sortAll();
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void onRowChanged(int sourceRow, const QList<int>& roles);

    bool m_chooserMode = false;
    std::unique_ptr<ModelDialogs> m_source;
    // The source row of each shown place, and the shown place of each source row (-1: not shown).
    std::vector<int> m_rows;
    std::vector<int> m_places;
};

} // namespace cvd
