#pragma once

#include "gui/widgets/cvwidget.h"

class QAbstractItemModel;

namespace cvd::search {
class ISearchable;
}

namespace cvd::gui {

class ListView;
class OrganizationGridDelegate;
class SearchField;

// A search field above a wrapping grid of organization tiles, sized for as many tiles as fit.
class OrganizationsGrid : public CVWidget
{
    Q_OBJECT

public:
    OrganizationsGrid(QAbstractItemModel* model, search::ISearchable* searchable, QWidget* parent);

    ListView* listView() const { return m_listView; }
    SearchField* searchField() const { return m_searchField; }
    // 0 shows as many rows as needed.
    void setRows(int rows) { m_fixedRows = rows; }
    // Sizes the grid for the room available.
    void layoutFor(const QSize& available);

signals:
    void layoutChanged();

private:
    OrganizationGridDelegate* m_delegate;
    int m_fixedRows = 0;
    search::ISearchable* m_searchable;
    SearchField* m_searchField;
    ListView* m_listView;
};

} // namespace cvd::gui
