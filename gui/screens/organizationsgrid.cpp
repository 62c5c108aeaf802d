/*
 * Combines a search field with a grid of tiles and computes the size of both. A query filters a
 * proxy model locally and also goes to the searchable, if there is one. The widget does not resize
 * itself when rows come or go: it emits layoutChanged, and the receiver is expected to call
 * layoutFor() with the room it has.
 */
#include "gui/screens/organizationsgrid.h"

#include "base/manager/accountmanager.h"
#include "gui/delegates/organizationgriddelegate.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/searchfield.h"
#include "search/isearchable.h"

#include <QSortFilterProxyModel>

namespace cvd::gui {

OrganizationsGrid::OrganizationsGrid(QAbstractItemModel* model, search::ISearchable* searchable,
                                     QWidget* parent)
    : CVWidget(parent)
    , m_delegate(new OrganizationGridDelegate(this))
    , m_searchable(searchable)
    , m_searchField(new SearchField(this, guiStyle().icon(IconSlot::Search), Qt::black,
                                    guiStyle().color(ColorSlot::InputPlaceholder).color(),
                                    guiStyle().color(ColorSlot::InputFrame).color()))
    , m_listView(new ListView(this))
{
    m_searchField->setIconVisible(true);
    m_listView->setViewMode(QListView::IconMode);
    m_listView->setModel(model);
    m_listView->setItemDelegate(m_delegate);
    m_listView->setEmptyText(tr("No communities found"));
    m_listView->setFlow(QListView::LeftToRight);
    m_listView->setWrapping(true);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setMovement(QListView::Static);
    m_listView->setSpacing(0);
    m_listView->setGridSize(QSize(px(120), px(120)));
    m_listView->setSelectionMode(QAbstractItemView::NoSelection);

    // The query is matched as plain text, not as a pattern. This connection comes before the next
    // one, and slots run in that order, so the proxy is already filtered when layoutChanged is
    // emitted.
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(model)) {
        connect(m_searchField, &SearchField::queryChanged, proxy,
                &QSortFilterProxyModel::setFilterFixedString);
    }
    connect(m_searchField, &SearchField::queryChanged, this, [this](const QString& query) {
        if (m_searchable != nullptr) {
            m_searchable->search(query);
        }
        emit layoutChanged();
    });
    // The public organizations are requested only once the user turns to the search, and not at
    // all while no account manager exists.
    connect(m_searchField, &SearchField::firstFocus, this, [] {
        if (base::AccountManager* manager = base::AccountManager::instance()) {
            manager->getPublicOrganizations(0);
        }
    });
    // The layout depends on the number of rows alone, so changes to the data of a row are not
    // followed.
    if (model != nullptr) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &OrganizationsGrid::layoutChanged);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &OrganizationsGrid::layoutChanged);
        connect(model, &QAbstractItemModel::modelReset, this, &OrganizationsGrid::layoutChanged);
    }
}

// For 10 tiles in 600 by 500 at scale 1: 592 / 120 gives 4 columns, 449 / 120 gives 3 fitting
// rows, and 3 are wanted. The list becomes 488 by 360 and the widget 488 by 411.
void OrganizationsGrid::layoutFor(const QSize& available)
{
    const int cell = px(120);
    const int fieldHeight = px(35);
    const int fieldWidth = px(250);
    const QAbstractItemModel* model = m_listView->model();
    const int n = model != nullptr ? model->rowCount() : 0;
    m_searchField->resize(fieldWidth, fieldHeight);
    QSize list;
    if (n > 0) {
        // At least one column remains however narrow the room is, which also keeps the division
        // for the wanted rows from dividing by zero.
        const int columns = qMax(qMin(n, (available.width() - px(8)) / cell), 1);
        const int fitting = qMax((available.height() - px(16) - fieldHeight) / cell, 0);
        const int wanted = m_fixedRows > 0 ? m_fixedRows : (n + columns - 1) / columns;
        list = QSize(cell * columns + px(8), cell * qMin(wanted, fitting));
    } else {
        // An empty list still gets the height of one tile, or of the fixed rows, to have room for
        // its empty text.
        list = QSize(fieldWidth, cell * (m_fixedRows > 0 ? m_fixedRows : 1));
    }
    m_listView->resize(list);
    resize(qMax(list.width(), fieldWidth), list.height() + fieldHeight + px(16));
    m_searchField->move((width() - fieldWidth) / 2, 0);
    m_listView->move((width() - list.width()) / 2, fieldHeight + px(16));
}

} // namespace cvd::gui
