/*
 * Sets up a searchable list of organizations and marks the current one in it. The mark is an
 * ordinary selection made by code, while selecting by the user is switched off.
 */
#include "gui/screens/organizationslist.h"

#include "base/manager/accountmanager.h"
#include "gui/delegates/organizationdelegate.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/searchfield.h"

namespace cvd::gui {

OrganizationsList::OrganizationsList(QAbstractItemModel* model, search::ISearchable* searchable,
                                     QWidget* parent)
    : SearchableList(searchable, px(50), parent)
    , m_delegate(new OrganizationDelegate(this))
{
    setItemDelegate(m_delegate);
    setModel(model);
    setSearchVisible(false);
    setEmptyText(tr("No communities found"));
    connect(searchField(), &SearchField::firstFocus, this, [] {
        if (base::AccountManager* manager = base::AccountManager::instance()) {
            manager->getPublicOrganizations(0);
        }
    });
    // This mode stops clicks and keys from selecting; setCurrentOrganization() still can, as it
    // works on the selection model directly.
    listView()->setSelectionMode(QAbstractItemView::NoSelection);
}

void OrganizationsList::setCurrentOrganization(int organizationId)
{
    // The id is kept even when no model or matching row exists. The search for the row is not
    // repeated here, so a row that arrives later needs another call.
    m_currentOrganization = organizationId;
    QItemSelectionModel* selection = listView()->selectionModel();
    const QAbstractItemModel* model = listView()->model();
    if (selection == nullptr || model == nullptr) {
        return;
    }
    selection->clear();
    if (organizationId == 0) {
        return;
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        // Data that is missing converts to 0, which cannot match because 0 has already returned.
        if (index.data(Qt::UserRole).toInt() == organizationId) {
            selection->select(index, QItemSelectionModel::Select);
            listView()->scrollTo(index, QAbstractItemView::EnsureVisible);
            return;
        }
    }
}

} // namespace cvd::gui
