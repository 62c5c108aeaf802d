#pragma once

#include "gui/widgets/cvwidget.h"

class QAbstractItemDelegate;
class QAbstractItemModel;
class QModelIndex;

namespace cvd::search {
class ISearchable;
}

namespace cvd::gui {

class ListView;
class SearchField;

// A search field over a list: each query goes to a search object, to the list's filtering proxy
// model, or to both; row clicks are reported and the list says how tall it would like to be.
class SearchableList : public CVWidget
{
    Q_OBJECT

public:
    // A searcher given is asked at once for everything (the empty text).
    SearchableList(search::ISearchable* searcher, int rowHeight, QWidget* parent);

    // Not owned; a QSortFilterProxyModel follows the field with its fixed-string filter.
    void setModel(QAbstractItemModel* model);
    void setItemDelegate(QAbstractItemDelegate* delegate);
    void setSearchVisible(bool visible);
    void setEmptyText(const QString& text);
    ListView* listView() const { return m_listView; }
    SearchField* searchField() const { return m_searchField; }
    void updateView();
    int heightForRows(int n) const;
    // At least four rows.
    int preferredHeight() const;

signals:
    void itemClicked(const QModelIndex& index);

public slots:
    // A hook for lists built on this one.
    virtual void onItemClicked(const QModelIndex& index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int searchHeight() const;
    void layoutChildren();

    search::ISearchable* m_searcher;
    int m_rowHeight;
    SearchField* m_searchField;
    ListView* m_listView;
};

} // namespace cvd::gui
